#pragma once
#include <cstddef>

namespace platform {
class ResourceLibrary;
}

// Textures from the JPEG pictures of the resource library (type "JPG").

// Finds picture `resourceId` in the library, decodes it and uploads it into the
// texture bound to GL_TEXTURE_2D, which the caller generates and binds first.
// *width and *height receive the picture's size, 0 when it is missing or cannot
// be decoded; the texture then stays empty.
void LoadJpegResourceTexture(const platform::ResourceLibrary& library, int resourceId, int* width, int* height);

// The same for a JPEG file already in memory. A square power-of-two picture
// becomes a single level with linear filtering; any other size gets the full
// mipmap chain (built directly, without the mipmap beep).
void UploadJpegTexture(const unsigned char* bytes, std::size_t size, int* width, int* height);

// Where decoder warnings are shown: by default a "JPEG Error" message box with
// the library's text and an OK button. Tests put a recorder in its place; null
// restores the box.
using JpegWarningBox = void (*)(const char* caption, const char* text);
void SetJpegWarningBox(JpegWarningBox box);
