/*
 * Decides from the header alone whether a picture is decoded, words the out-of-memory failure, and
 * turns decoded top-down RGB rows into the bottom-up, 4-byte-padded layout that both decoders hand
 * out. Decoders check the refusal before asking for pixel memory and do the reordering last,
 * releasing their own top-down buffer.
 */
#include "common/jpeg_output.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/jpeg_decoder.h"

std::string JpegHeaderRefusal(unsigned width, unsigned height, int components) {
  char text[160];
  if (components != 1 && components != 3) {
    std::snprintf(text, sizeof text,
                  "Only greyscale and colour (RGB) pictures can be shown; this one has %d colour components", components);
    return text;
  }
  // A header may claim any size up to 65535 x 65535; refuse what no texture
  // could hold before the buffers for it are asked for.
  if (width > kMaxJpegEdge || height > kMaxJpegEdge || static_cast<std::uint64_t>(width) * height > kMaxJpegPixels) {
    // Reached by 9000 x 10 (an edge too long) and by 8192 x 4096 (32 Mi pixels, over the 16 Mi
    // limit).
    std::snprintf(text, sizeof text, "The picture is %u x %u pixels; at most %u x %u and %u million pixels can be shown",
                  width, height, kMaxJpegEdge, kMaxJpegEdge, kMaxJpegPixels / (1024 * 1024));
    return text;
  }
  return std::string();
}

std::string JpegNoMemoryText(unsigned width, unsigned height) {
  char text[96];
  std::snprintf(text, sizeof text, "There is not enough memory for a picture of %u x %u pixels", width, height);
  return text;
}

unsigned char* BottomUpPaddedRgb(const unsigned char* topDownRgb, int width, int height,
                                 const PixelBufferAllocator& allocator) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  const std::size_t stride = BitmapStride(width);
  unsigned char* padded = static_cast<unsigned char*>(allocator.allocate(stride * static_cast<std::size_t>(height)));
  if (padded == nullptr) return nullptr;
  for (int y = 0; y < height; ++y) {
    unsigned char* out = padded + stride * static_cast<std::size_t>(y);
    // Output row y takes source row height - 1 - y: for a height of 3, row 0 gets source row 2.
    std::memcpy(out, topDownRgb + rowBytes * static_cast<std::size_t>(height - 1 - y), rowBytes);
    // For a width of 5, rowBytes is 15 and the stride 16, so one zero byte ends each row.
    std::memset(out + rowBytes, 0, stride - rowBytes);
  }
  return padded;
}
