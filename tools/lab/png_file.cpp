#include "tools/lab/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// libpng reports errors by long jump; this writes the whole picture or
// answers false.
bool WriteRows(FILE* file, int width, int height, const unsigned char* bottomUpRgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(bottomUpRgb + rowBytes * static_cast<std::size_t>(height - 1 - y));
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                  std::string* problem) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  FILE* file = fdopen(fd, "wb");
  bool written = file != nullptr && WriteRows(file, width, height, bottomUpRgb);
  int error = written ? 0 : errno;
  if (file != nullptr) {
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
      if (written) error = errno;
      written = false;
    }
    std::fclose(file);
  } else {
    close(fd);
  }
  // mkstemp makes the file for its owner only; a picture is for everyone.
  if (written && (chmod(temporary.c_str(), 0644) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)) {
    error = errno;
    written = false;
  }
  if (!written) {
    unlink(temporary.c_str());
    *problem = "cannot write " + path + ": " + std::strerror(error != 0 ? error : EIO);
  }
  return written;
}
