#include "platform/wallpaper.h"

#include <windows.h>

#include <vector>

#include "platform/windows/wide_text.h"

namespace platform {

bool SetDesktopWallpaper(const std::string& path) {
  if (path.empty()) return false;
  // The system keeps the path it is given: a relative one would be read from
  // whatever folder is current when the desktop next draws.
  const std::wstring given = WideFromUtf8(path);
  std::vector<wchar_t> full(MAX_PATH);
  DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return false;
  const DWORD attributes = GetFileAttributesW(full.data());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  // Kept in the user's profile for the next session, and announced to every
  // top-level window.
  return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, full.data(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

}  // namespace platform
