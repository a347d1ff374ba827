#pragma once
#include <cstddef>

// Where WriteFrameBitmap takes its pixel buffer from. The saver passes its
// tracked allocator, so the buffer shows in the statistics like every other.
struct PixelBufferAllocator {
  void* (*allocate)(std::size_t size);
  void (*release)(void* block);
};

// Writes the rectangle (0, 0, width, height) of the current OpenGL read buffer
// to `path` as an uncompressed 24-bit bitmap file, replacing any file of that
// name: a 14-byte file header, a 40-byte information header, then the rows from
// the bottom of the window upwards, each pixel blue, green, red, each row padded
// with zero bytes to a multiple of 4. Needs a current OpenGL context.
//
// Answers true only when the whole file was written: opened, every byte written
// and closed without error. On false, errno says why (EINVAL for a size of zero
// or less, EFBIG for a picture too large for the format).
bool WriteFrameBitmap(int width, int height, const char* path, const PixelBufferAllocator& allocator);

// Bytes in one stored row of a 24-bit bitmap `width` pixels wide.
inline std::size_t BitmapStride(int width) {
  return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}
