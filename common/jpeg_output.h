#pragma once
#include <cstddef>
#include <string>

#include "common/frame_bitmap.h"  // PixelBufferAllocator

// What every JPEG decoder of the program shares: the pictures it refuses from
// their header alone, and the layout it hands out (see jpeg_decoder.h).

// Why a picture of this size and number of colour components is not decoded,
// or empty when it may be: only greyscale (1) and colour (3) pictures, within
// kMaxJpegEdge and kMaxJpegPixels.
std::string JpegHeaderRefusal(unsigned width, unsigned height, int components);

// The failure text when the allocator refuses the buffers of a picture.
std::string JpegNoMemoryText(unsigned width, unsigned height);

// A new buffer from the allocator holding RGB rows given top row first, bottom
// row first and each row padded with zero bytes to BitmapStride. Null when the
// allocator answers null.
unsigned char* BottomUpPaddedRgb(const unsigned char* topDownRgb, int width, int height,
                                 const PixelBufferAllocator& allocator);
