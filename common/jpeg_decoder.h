#pragma once
#include <cstddef>
#include <cstdlib>

#include "common/frame_bitmap.h"  // PixelBufferAllocator

// JPEG decoding from memory, with libjpeg on Linux and the header-only
// stb_image on Windows, into the layout OpenGL's default unpacking expects: 3
// bytes per pixel (red, green, blue), the bottom row first, every row padded
// with zero bytes to a multiple of 4 bytes (BitmapStride). Progressive pictures
// decode like baseline ones.

struct JpegDecodeHooks {
  // Where the pixel buffers come from; the saver passes its tracked allocator.
  // An allocation answered with null ends the decoding as a failure.
  PixelBufferAllocator allocator{std::malloc, std::free};
  // Receives the library's text of the first warning of a picture (for example
  // corrupt but decodable data); decoding goes on. Null ignores warnings. Called
  // from inside the library: it must return normally, never throw. On Windows
  // the only warning is for stray bytes between markers; picture data that
  // libjpeg would warn about and decode may fail there.
  void (*warning)(const char* message) = nullptr;
  // Receives the library's text when decoding gives up. Null: nothing is said.
  void (*failure)(const char* message) = nullptr;
};

// The largest pictures decoded: far above any texture the saver makes, far
// below what a damaged or hostile header may claim.
inline constexpr unsigned kMaxJpegEdge = 8192;
inline constexpr unsigned kMaxJpegPixels = 16u * 1024 * 1024;

// Decodes the complete JPEG file in bytes[0, size). Answers the pixel buffer
// (release it with the hooks' allocator) and sets *width and *height, or answers
// null with both 0 when the data cannot be decoded: not a JPEG, damaged, cut
// short (the end of the data before the end of the picture is fatal), larger
// than the limits above, refused by the allocator, or a picture that is neither greyscale nor RGB (CMYK,
// for example). Greyscale
// pictures come out with equal red, green and blue bytes.
unsigned char* DecodeJpegFromMemory(const unsigned char* bytes, std::size_t size, int* width, int* height,
                                    const JpegDecodeHooks& hooks);
