// Fuzz target: the JPEG decoder wrapper. Any bytes decode or are refused
// without a fault; a decoded picture lies within the size limits and its whole
// buffer, padding included, is there to read.
//
// Buffers above 4 MiB are refused as an allocator under memory pressure would:
// that path is exercised too, and a header claiming the largest allowed
// picture costs no 48 MB decode, which kept the run at a few hundred inputs a
// second.
#include <cstdint>
#include <cstdlib>

#include "common/jpeg_decoder.h"

namespace {

void* RationedAlloc(std::size_t size) { return size > (4u << 20) ? nullptr : std::malloc(size); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  JpegDecodeHooks hooks;
  hooks.allocator = {RationedAlloc, std::free};
  hooks.warning = [](const char*) {};
  int width = -1, height = -1;
  unsigned char* pixels = DecodeJpegFromMemory(data, size, &width, &height, hooks);
  if (pixels == nullptr) {
    if (width != 0 || height != 0) std::abort();
    return 0;
  }
  if (width <= 0 || height <= 0 || static_cast<unsigned>(width) > kMaxJpegEdge ||
      static_cast<unsigned>(height) > kMaxJpegEdge ||
      static_cast<unsigned long>(width) * static_cast<unsigned long>(height) > kMaxJpegPixels)
    std::abort();
  const std::size_t bytes = BitmapStride(width) * static_cast<std::size_t>(height);
  unsigned sum = 0;
  for (std::size_t i = 0; i < bytes; ++i) sum += pixels[i];
  // Row padding is zero.
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = row; i < BitmapStride(width); ++i) {
      if (pixels[static_cast<std::size_t>(y) * BitmapStride(width) + i] != 0) std::abort();
    }
  }
  hooks.allocator.release(pixels);
  return sum == 0xFFFFFFFFu;  // keeps the reads
}
