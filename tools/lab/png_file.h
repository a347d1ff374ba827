#pragma once
#include <string>

// Writes 8-bit RGB rows, bottom row first (as OpenGL reads them), as a PNG
// file at a UTF-8 path: written beside the target and renamed over it once complete, so a
// failure never leaves a half-written picture. No time or other chunks that
// would differ between runs. False, with the reason in *problem, on failure.
bool WritePngFile(const std::string& path, int width, int height, const unsigned char* bottomUpRgb,
                  std::string* problem);
