#include "common/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/jpeg_output.h"

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace {

constexpr std::size_t kSourceChunk = 4096;

// The error manager: a fatal error formats the library's text and jumps back to
// the decoder, which then cleans up and gives up. Warnings go to the hook as
// they are emitted (the library's own counting passes only the first one of a
// picture on, so a damaged picture gives one report, not one per damaged spot).
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  const JpegDecodeHooks* hooks;
  char message[JMSG_LENGTH_MAX];
};

// The memory source: the bytes are copied into a 4096-byte buffer a chunk at a
// time. Running out of bytes before the picture is complete is fatal: the
// pictures are whole files, and a cut-off one is damaged beyond use.
struct MemorySource {
  jpeg_source_mgr pub;
  const unsigned char* next;
  std::size_t remaining;
  JOCTET buffer[kSourceChunk];
};

void ErrorExit(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OutputMessage(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  if (err->hooks->warning != nullptr) err->hooks->warning(text);
}

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
  if (src->remaining == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
  const std::size_t chunk = src->remaining < kSourceChunk ? src->remaining : kSourceChunk;
  std::memcpy(src->buffer, src->next, chunk);
  src->next += chunk;
  src->remaining -= chunk;
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = chunk;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  std::size_t left = static_cast<std::size_t>(count);
  while (left > src->bytes_in_buffer) {
    left -= src->bytes_in_buffer;
    FillInputBuffer(cinfo);
  }
  src->next_input_byte += left;
  src->bytes_in_buffer -= left;
}

void TermSource(j_decompress_ptr) {}

// Everything the decoder owns while it runs, kept outside the frame that calls
// setjmp, so that nothing changed after the jump point is lost by the jump back.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  MemorySource src;
  unsigned char* image;  // output width × height × 3 bytes, top row first
  int width;
  int height;
};

void UseMemorySource(DecodeState* s, const unsigned char* bytes, std::size_t size) {
  MemorySource& src = s->src;
  src.pub.init_source = InitSource;
  src.pub.fill_input_buffer = FillInputBuffer;
  src.pub.skip_input_data = SkipInputData;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = TermSource;
  src.pub.next_input_byte = nullptr;
  src.pub.bytes_in_buffer = 0;
  src.next = bytes;
  src.remaining = bytes != nullptr ? size : 0;
  s->cinfo.src = &src.pub;
}

// An allocator that answers null (the plain C one under memory pressure) ends
// the decoding with this message.
void NoMemoryFor(DecodeState* s, unsigned width, unsigned height) {
  std::snprintf(s->err.message, sizeof s->err.message, "%s", JpegNoMemoryText(width, height).c_str());
}

// Runs the library over the whole picture into s->image. Answers false after a
// fatal error or a refused picture, with the reason in s->err.message; the
// decompressor is destroyed either way.
bool RunDecompressor(DecodeState* s, const unsigned char* bytes, std::size_t size) {
  jpeg_decompress_struct* cinfo = &s->cinfo;
  cinfo->err = jpeg_std_error(&s->err.pub);
  s->err.pub.error_exit = ErrorExit;
  s->err.pub.output_message = OutputMessage;
  if (setjmp(s->err.jump)) {
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  jpeg_create_decompress(cinfo);
  UseMemorySource(s, bytes, size);
  jpeg_read_header(cinfo, TRUE);
  // The library hands out one component as greyscale and three as RGB; others
  // (CMYK, YCCK) as they are stored. The refusal's text is gone before the
  // next call that may jump back.
  {
    const int stored = cinfo->out_color_space == JCS_GRAYSCALE ? 1
                       : cinfo->out_color_space == JCS_RGB     ? 3
                                                               : cinfo->num_components;
    const std::string refusal = JpegHeaderRefusal(cinfo->image_width, cinfo->image_height, stored);
    if (!refusal.empty()) {
      std::snprintf(s->err.message, sizeof s->err.message, "%s", refusal.c_str());
      jpeg_destroy_decompress(cinfo);
      return false;
    }
  }
  jpeg_start_decompress(cinfo);

  const int components = cinfo->output_components;
  const std::size_t rowBytes = static_cast<std::size_t>(cinfo->output_width) * 3;
  s->image = static_cast<unsigned char*>(s->err.hooks->allocator.allocate(rowBytes * cinfo->output_height));
  if (s->image == nullptr) {
    NoMemoryFor(s, cinfo->output_width, cinfo->output_height);
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  s->width = static_cast<int>(cinfo->output_width);
  s->height = static_cast<int>(cinfo->output_height);
  JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * components, 1);

  while (cinfo->output_scanline < cinfo->output_height) {
    jpeg_read_scanlines(cinfo, row, 1);
    unsigned char* out = s->image + rowBytes * (cinfo->output_scanline - 1);
    if (components == 3) {
      std::memcpy(out, row[0], rowBytes);
    } else {
      for (JDIMENSION x = 0; x < cinfo->output_width; ++x) {
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[0][x];
      }
    }
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  return true;
}

}  // namespace

unsigned char* DecodeJpegFromMemory(const unsigned char* bytes, std::size_t size, int* width, int* height,
                                    const JpegDecodeHooks& hooks) {
  *width = 0;
  *height = 0;
  std::unique_ptr<DecodeState> s(new DecodeState());
  s->err.hooks = &hooks;
  if (!RunDecompressor(s.get(), bytes, size)) {
    if (s->image != nullptr) hooks.allocator.release(s->image);
    if (hooks.failure != nullptr) hooks.failure(s->err.message);
    return nullptr;
  }

  unsigned char* padded = BottomUpPaddedRgb(s->image, s->width, s->height, hooks.allocator);
  if (padded == nullptr) {
    hooks.allocator.release(s->image);
    NoMemoryFor(s.get(), static_cast<unsigned>(s->width), static_cast<unsigned>(s->height));
    if (hooks.failure != nullptr) hooks.failure(s->err.message);
    return nullptr;
  }
  hooks.allocator.release(s->image);
  *width = s->width;
  *height = s->height;
  return padded;
}
