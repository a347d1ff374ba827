/*
 * Keeps one file-local record of texture state: two flags set once, the cached renderer size
 * limit, the power-of-two limit, the computed edge cap and two bind counters. Uploads go through
 * UploadSquareTexture, which picks the internal format through TextureFormatFor and then either
 * builds the whole mipmap chain through GLU or loads a single level; UploadGeneratedTexture adds
 * the check and hand-back of a background job. ClampTextureSize applies the cap only after
 * ComputeTextureSizeCap has run; until then only the renderer maximum limits a size.
 */
#include "app/render/texture_helpers.h"

#include <GL/glu.h>

#include <cstring>

#include "app/render/background_job.h"
#include "app/render/gl_version.h"
#include "app/settings/settings_catalogue.h"
#include "platform/beep.h"
#include "platform/gl_context.h"

namespace {

struct TextureState {
  bool lowDetail = false;
  bool mipmapBeep = false;
  int maxTextureSize = 0;  // 0 until first asked
  bool powersOfTwoOnly = false;
  int sizeCap = 0;
  // Both counters grow with each BindTextureCounted call and go back to 0 only through
  // ResetTextureCounters.
  int bound = 0;
  int resident = 0;
};

TextureState g_textures;

}  // namespace

void SetTextureDetail(bool lowDetail) { g_textures.lowDetail = lowDetail; }
void SetMipmapBeep(bool beep) { g_textures.mipmapBeep = beep; }

// In low detail the four listed formats become sized formats with 4 or 5 bits per component, e.g.
// GL_RGB becomes GL_RGB5; other formats, and every format in full detail, pass through unchanged.
GLint TextureFormatFor(GLenum pixelFormat) {
  if (!g_textures.lowDetail) return static_cast<GLint>(pixelFormat);
  switch (pixelFormat) {
    case GL_ALPHA: return GL_ALPHA4;
    case GL_RGB: return GL_RGB5;
    case GL_RGBA: return GL_RGBA4;
    case GL_LUMINANCE: return GL_LUMINANCE4;
    default: return static_cast<GLint>(pixelFormat);
  }
}

void BuildMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  const void* pixels) {
  gluBuild2DMipmaps(target, internalFormat, width, height, format, type, pixels);
  if (g_textures.mipmapBeep) platform::Beep();
}

void UploadSquareTexture(GLenum format, int size, const unsigned char* pixels, bool mipmapped) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The current unpack alignment is saved and replaced by 1, so rows of tightly packed bytes are
  // not read as padded to 4 bytes (a 3-byte RGB texel row of odd width would otherwise skew); it
  // is restored after the upload.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (mipmapped) {
    BuildMipmaps(GL_TEXTURE_2D, TextureFormatFor(format), size, size, format, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, TextureFormatFor(format), size, size, 0, format, GL_UNSIGNED_BYTE, pixels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

bool UploadGeneratedTexture(CBackgroundJob& job, GLuint texture, GLenum format, int size,
                            const unsigned char* pixels, bool mipmapped) {
  // Without a pending upload nothing is bound or counted and the job is left as it is.
  if (!job.NeedsUpload()) return false;
  BindTextureCounted(texture);
  UploadSquareTexture(format, size, pixels, mipmapped);
  job.MarkUploaded();
  return true;
}

int MaxTextureSize() {
  // 0 means not asked yet; a driver answering 0 is asked again on every call.
  if (g_textures.maxTextureSize == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &g_textures.maxTextureSize);
  return g_textures.maxTextureSize;
}

bool AnyTextureSizeAllowed() {
  if (g_textures.powersOfTwoOnly) return false;
  if (GlVersionAtLeast(2.0)) return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // A plain substring search; a null extension string answers false.
  return extensions != nullptr && std::strstr(extensions, "GL_ARB_texture_non_power_of_two") != nullptr;
}

void LimitTextureSizesToPowersOfTwo(bool limit) { g_textures.powersOfTwoOnly = limit; }

// Keeps the smallest nonzero limit: preview with lowDetail and maxTextureSizePixels 300 stays 256;
// no preview, lowDetail, 0 gives 512; no preview, no lowDetail, 1024 gives 1024; preview with 128
// gives 128.
int TextureSizeCapFor(bool preview, bool lowDetail, int maxTextureSizePixels) {
  int cap = preview ? 256 : 0;  // 0: no limit yet
  if (lowDetail && (cap == 0 || cap >= 512)) cap = 512;
  if (maxTextureSizePixels > 0 && (cap == 0 || cap >= maxTextureSizePixels)) cap = maxTextureSizePixels;
  return cap;
}

void ComputeTextureSizeCap(bool preview) {
  g_textures.sizeCap = TextureSizeCapFor(preview, LowDetail.Get() == 1, MaxTextureSizePixels.Get());
}

int TextureSizeCap() { return g_textures.sizeCap; }

// Only lowers a size, never rounds it: 4096 with a renderer maximum of 2048 and a cap of 512
// becomes 512.
int ClampTextureSize(int size) {
  const int max = MaxTextureSize();
  if (max > 0 && max < size) size = max;
  if (g_textures.sizeCap > 0 && g_textures.sizeCap < size) size = g_textures.sizeCap;
  return size;
}

bool BindTextureCounted(GLuint texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  g_textures.bound += 1;
  GLboolean resident = GL_FALSE;
  // The answer comes from the return value, which is GL_TRUE only when the texture is resident.
  const bool answer = glAreTexturesResident(1, &texture, &resident) == GL_TRUE;
  if (answer) g_textures.resident += 1;
  return answer;
}

void ResetTextureCounters() {
  g_textures.bound = 0;
  g_textures.resident = 0;
}

int TexturesBound() { return g_textures.bound; }
int TexturesResident() { return g_textures.resident; }

void DisableSwapInterval() { platform::SetSwapInterval(0); }
