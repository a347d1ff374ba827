/*
 * Decodes JPEG bytes into the currently bound 2D texture. The decoder allocates through the
 * tracked allocator and reports warnings through a replaceable box. A square power-of-two picture
 * goes up as one linear-filtered level; any other size goes through GLU mipmap building. The
 * pixels are freed afterwards.
 */
#include "app/render/jpeg_texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/render/math_utils.h"
#include "app/render/texture_helpers.h"
#include "app/shell/tracked_alloc.h"
#include "common/jpeg_decoder.h"
#include "platform/message_box.h"
#include "platform/resource_library.h"

namespace {

void ShowWarningBox(const char* caption, const char* text) {
  platform::ShowMessageBox(caption, text, platform::MessageIcon::kNone, platform::MessageButtons::kOk);
}

JpegWarningBox g_warningBox = ShowWarningBox;

void ReportDecoderWarning(const char* message) { g_warningBox("JPEG Error", message); }

}  // namespace

// Passing null restores the default message box.
void SetJpegWarningBox(JpegWarningBox box) { g_warningBox = box != nullptr ? box : ShowWarningBox; }

void UploadJpegTexture(const unsigned char* bytes, std::size_t size, int* width, int* height) {
  JpegDecodeHooks hooks;
  hooks.allocator = {TrackedAlloc, TrackedFree};
  hooks.warning = ReportDecoderWarning;
  unsigned char* pixels = DecodeJpegFromMemory(bytes, size, width, height, hooks);

  const int w = *width;
  const int h = *height;
  // A 256 × 256 picture takes the single-level branch. A 300 × 200 picture, or a width of 0, takes
  // this one.
  if (w == 0 || w != NextPowerOfTwo(w) || w != h) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Nothing to build from a picture that failed to decode: the texture stays empty.
    if (pixels != nullptr) {
      gluBuild2DMipmaps(GL_TEXTURE_2D, TextureFormatFor(GL_RGB), w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    }
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, TextureFormatFor(GL_RGB), w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  }
  // Freed with the same tracked allocator the decoder was given.
  if (pixels != nullptr) TrackedFree(pixels);
}

void LoadJpegResourceTexture(const platform::ResourceLibrary& library, int resourceId, int* width, int* height) {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  // On a failed lookup, the bytes and size are reset, so the decoder gets empty input rather than
  // whatever Find left behind.
  if (!library.Find("JPG", resourceId, &bytes, &size)) {
    bytes = nullptr;
    size = 0;
  }
  UploadJpegTexture(bytes, size, width, height);
}
