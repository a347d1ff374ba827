#include "tools/lab/png_encoder.h"

#include <climits>
#include <cstddef>

// stb_image_write, built here with its in-memory writers only.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

bool EncodePng(int width, int height, const unsigned char* bottomUpRgb, std::string* png) {
  png->clear();
  // The writer counts a row's bytes in an int.
  if (width <= 0 || height <= 0 || width > INT_MAX / 3) return false;
  stbi_flip_vertically_on_write(1);
  return stbi_write_png_to_func(Append, png, width, height, 3, bottomUpRgb, width * 3) != 0 && !png->empty();
}
