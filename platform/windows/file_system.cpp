#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// errno for the system's reason, for callers that tell it with strerror.
int ErrnoFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_NAME: return EINVAL;
    default: return EIO;
  }
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(WideFromUtf8(path).c_str()); }

// Where the folders below the root of a path begin: after "C:", after
// "\\server\share", or at the start.
std::size_t AfterRoot(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') return 2;
  if (path.rfind(L"\\\\", 0) != 0) return 0;
  const std::size_t server = path.find(L'\\', 2);
  if (server == std::wstring::npos) return path.size();
  const std::size_t share = path.find(L'\\', server + 1);
  return share == std::wstring::npos ? path.size() : share;
}

}  // namespace

bool CreateFolders(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  if (wide.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::size_t root = AfterRoot(wide);
  for (std::size_t separator = wide.find(L'\\', root + 1);; separator = wide.find(L'\\', separator + 1)) {
    const std::wstring part = wide.substr(0, separator);
    if (part.size() > root && part.back() != L'\\' && !CreateDirectoryW(part.c_str(), nullptr)) {
      const DWORD error = GetLastError();
      if (error != ERROR_ALREADY_EXISTS) {
        errno = ErrnoFor(error);
        return false;
      }
    }
    if (separator == std::wstring::npos) break;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    errno = ErrnoFor(GetLastError());
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool PathExists(const std::string& path) {
  if (AttributesOf(path) != INVALID_FILE_ATTRIBUTES) return true;
  // A file the system will not describe to us still exists.
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool CanCreateFilesIn(const std::string& folder) {
  if (folder.empty()) return false;
  const DWORD attributes = AttributesOf(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  std::wstring base = WideFromUtf8(folder);
  if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
  base += L".write-check-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  // A name of our own, gone again as soon as it is closed.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = base + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace platform
