/*
 * Encodes an RGB picture into PNG bytes in memory. libpng writes through Append into the string
 * set as its io pointer, and the row table flips the picture so that the input's last row becomes
 * the image's first. Flush does nothing because the target is a string.
 */
#include "tools/lab/png_encoder.h"

#include <png.h>

#include <cstddef>
#include <vector>

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  // The io pointer is the out string that png_set_write_fn registers below.
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

}  // namespace

// libpng reports errors by long jump; this encodes the whole picture or
// answers false.
bool EncodePng(int width, int height, const unsigned char* bottomUpRgb, std::string* out) {
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The row table is built before setjmp, so a long jump lands in a frame where it already exists,
  // and it is freed on the normal return.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(bottomUpRgb + rowBytes * static_cast<std::size_t>(height - 1 - y));
  // On an error libpng jumps back here with a non-zero value; both structs are freed, and out may
  // still hold partial bytes.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, Flush);
  // Eight bits per channel, RGB, no interlace: each row is width × 3 bytes, as rowBytes assumes.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
