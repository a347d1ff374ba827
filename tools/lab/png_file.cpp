/*
 * Encodes the rows with EncodePng, then hands the bytes to platform::ReplaceFileWith; either
 * failure becomes a message in *problem that names the path.
 */
#include "tools/lab/png_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "tools/lab/png_encoder.h"

bool WritePngFile(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                  std::string* problem) {
  std::string png;
  if (!EncodePng(width, height, bottomUpRgb, &png)) {
    *problem = "cannot write " + path + ": the picture could not be encoded";
    return false;
  }
  // errno is read straight after the failed replace, before any other call can change it.
  if (!platform::ReplaceFileWith(path, png)) {
    *problem = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
