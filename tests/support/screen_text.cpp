/*
 * Reads text from screenshots. LoadBitmapPicture and LoadPixmapPicture turn BMP and P6 PPM files
 * into a ScreenPicture, RGB with rows top first. ScreenTextReader::Load decodes the "JPG" resource
 * 142 from a resource library into a picture of 16-column rows of 16 × 16 cells, and Texel reads
 * it. ReadCells compares each 8-pixel step of the shot with every printable code's cell,
 * optionally added onto a picture of what lay beneath, and keeps the closest. ReadLine and
 * ReadCentredLine turn fractional screen positions into the pixel origin ReadCells needs. Load
 * must succeed before any read.
 */
#include "tests/support/screen_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/frame_bitmap.h"
#include "common/jpeg_decoder.h"
#include "platform/resource_library.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian 32-bit value at `at`, with no bounds check; callers have already checked that the
// data holds 54 bytes.
int Le32(const std::string& b, size_t at) {
  return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                          static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<unsigned char>(b[at + 3]) << 24);
}

// Half away from zero, as the font rounds its pen position.
int Round(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// Expects 24-bit, bottom-up rows padded to a multiple of 4 bytes: width 5 gives 15 bytes padded to
// 16, and width 1280 gives 3840. A negative (top-down) height is rejected.
bool LoadBitmapPicture(const std::string& path, ScreenPicture* picture) {
  const std::string b = ReadFile(path);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const int offset = Le32(b, 10), width = Le32(b, 18), height = Le32(b, 22);
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  if (width <= 0 || height <= 0 || b.size() < offset + stride * height) return false;
  picture->width = width;
  picture->height = height;
  picture->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < height; ++y) {
    // Picture row y comes from file row height-1-y, and 2-c swaps the file's blue-green-red order
    // to red-green-blue.
    const char* row = b.data() + offset + stride * (height - 1 - y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        picture->rgb[3 * (static_cast<size_t>(y) * width + x) + c] = static_cast<unsigned char>(row[3 * x + 2 - c]);
  }
  return true;
}

bool LoadPixmapPicture(const std::string& path, ScreenPicture* picture) {
  const std::string b = ReadFile(path);
  int width = 0, height = 0, maximum = 0, used = 0;
  // %n records how far the header went, ending right after the maximum, and +1 skips the single
  // whitespace byte before the pixels. For "P6 2 1 255\n", used is 10, pixels start at 11, and 6
  // bytes are needed.
  if (std::sscanf(b.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &used) != 3 || maximum != 255) return false;
  const size_t start = static_cast<size_t>(used) + 1;
  const size_t bytes = static_cast<size_t>(width) * height * 3;
  if (b.size() < start + bytes) return false;
  picture->width = width;
  picture->height = height;
  picture->rgb.assign(b.begin() + static_cast<long>(start), b.begin() + static_cast<long>(start + bytes));
  return true;
}

bool ScreenTextReader::Load(const std::string& libraryPath) {
  platform::ResourceLibrary library;
  if (!library.Load(libraryPath)) return false;
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  if (!library.Find("JPG", 142, &bytes, &size)) return false;
  unsigned char* pixels = DecodeJpegFromMemory(bytes, size, &width_, &height_, JpegDecodeHooks());
  if (pixels == nullptr) return false;
  // The pixels are copied as height_ rows of BitmapStride(width_) bytes, the layout Texel indexes.
  picture_.assign(pixels, pixels + BitmapStride(width_) * height_);
  std::free(pixels);
  return true;
}

// Red texel (i, j) of the cell of `code`, i from the left, j from the bottom;
// the decoded picture's rows run from the bottom.
int ScreenTextReader::Texel(int code, int i, int j) const {
  // Code 65 in a 256-high picture lies in cell row 4 from the top and column 1. Its rows are
  // therefore 256-80+j, that is 176+j, and its pixel columns are 16+i.
  const int row = height_ - 16 * (code / 16 + 1) + j;
  return picture_[BitmapStride(width_) * row + 3 * (16 * (code % 16) + i)];
}

std::string ScreenTextReader::ReadCells(const ScreenPicture& shot, const ScreenPicture* beneath, int cellLeft,
                                        int cellBottom, int count) const {
  std::string text;
  for (int k = 0; k < count; ++k) {
    // The first code tried always replaces '?' because bestError starts negative; ties keep the
    // earlier code, since only a strictly smaller error wins.
    int best = '?';
    long bestError = -1;
    for (int code = 32; code < 127; ++code) {
      long error = 0;
      // The glyph's own columns; its neighbours' cells are black there.
      for (int i = 4; i < 12; ++i) {
        const int x = cellLeft + 8 * k + i;
        for (int j = 0; j < 16; ++j) {
          // Converts the cell's bottom-up row to the picture's top-down one: j 0 at cellBottom is
          // row shot.height-1-cellBottom.
          const int y = shot.height - 1 - (cellBottom + j);
          if (x < 0 || x >= shot.width || y < 0 || y >= shot.height) continue;
          const int under = beneath != nullptr ? beneath->Red(x, y) : 0;
          // Glyph light adds to what is beneath, capped at 255; with no beneath picture, black is
          // assumed.
          const int expected = std::min(255, under + Texel(code, i, j));
          error += std::abs(shot.Red(x, y) - expected);
        }
      }
      if (bestError < 0 || error < bestError) {
        bestError = error;
        best = code;
      }
    }
    text += static_cast<char>(best);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ScreenTextReader::ReadLine(const ScreenPicture& shot, const ScreenPicture* beneath, float x, float y,
                                       int count) const {
  const float w = static_cast<float>(shot.width);
  const float h = static_cast<float>(shot.height);
  // x and y are fractions of the screen, with y measured from the top. -4 puts the 8-pixel glyph
  // at x inside its 16-wide cell, and -8 centres the 16-high cell on y. On 1280 × 720 with x 0.25
  // and y 0.5, this gives cellLeft 316 and cellBottom 352.
  const int cellLeft = Round(w * x + (8.0f - 16.0f) * 0.5f);
  const int cellBottom = Round(h * (1.0f - y)) - 8;
  return ReadCells(shot, beneath, cellLeft, cellBottom, count);
}

std::string ScreenTextReader::ReadCentredLine(const ScreenPicture& shot, const ScreenPicture* beneath, float y,
                                              int count) const {
  // The text is count × 8 pixels wide. For 10 characters on 1280, that is 0.0625 of the screen, so
  // x is 0.46875, which is pixel 600.
  const float textWidth = static_cast<float>(count * 8) / static_cast<float>(shot.width);
  return ReadLine(shot, beneath, 0.5f - textWidth * 0.5f, y, count);
}
