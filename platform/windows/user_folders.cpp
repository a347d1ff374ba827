#include "platform/user_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// A known folder of the user's, as the system has it now (the user may have
// moved it meanwhile); it need not exist. Empty when the system has none.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr)
    folder = Utf8FromWide(path);
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::string PicturesFolder() { return KnownFolder(FOLDERID_Pictures); }

std::string WallpaperPictureFolder(const std::string& maker, const std::string& product) {
  const std::string local = KnownFolder(FOLDERID_LocalAppData);
  if (local.empty()) return local;
  return local + "\\" + maker + "\\" + product;
}

}  // namespace platform
