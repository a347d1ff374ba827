#pragma once
#include <string>

// PNG encoding in memory: libpng on Linux, the header-only stb_image_write on
// Windows. The two compress differently, so their files differ byte for byte
// while their pictures are the same.

// Encodes 8-bit RGB rows of `width` pixels, packed without padding and bottom
// row first (as OpenGL reads them), as a PNG file's bytes in *png: no time or
// other chunks that would differ between runs. False when the library fails.
bool EncodePng(int width, int height, const unsigned char* bottomUpRgb, std::string* png);
