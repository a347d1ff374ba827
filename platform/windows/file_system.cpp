/*
 * Puts UTF-8 paths in front of the Windows file calls, converting each path to wide text before
 * using the wide-character API. RootLength measures path roots for both folder creation and the
 * exported PathRootLength. Private files get a protected access list from UserOnlyAccess.
 * Whole-file replacement writes a uniquely named temporary file beside the target and moves it
 * over the target. Failures show as a false return, and folder creation and replacement also set
 * errno.
 */
#include "platform/file_system.h"

#include <aclapi.h>
#include <direct.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The length of the path's root, which is there to begin with: "C:\", "C:",
// "\\server\share\" (and so "\\?\C:\"), "\" or nothing.
template <typename Text>
std::size_t RootLength(const Text& path) {
  // A generic lambda, so the one template measures both narrow UTF-8 paths and wide paths.
  const auto separator = [](auto c) { return c == '\\' || c == '/'; };
  // A drive letter: "C:\x" gives 3 and "C:x" gives 2, the latter being relative to that drive's
  // current folder.
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && separator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
    std::size_t end = 2;
    // Skips two name parts after the leading pair. "\\server\share\dir" stops just after "share\",
    // giving 15, while "\\server" alone gives 8.
    for (int part = 0; part < 2 && end < path.size(); ++part) {
      while (end < path.size() && !separator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  // Any other path with a leading separator is rooted at the current drive; a relative path has no
  // root.
  return !path.empty() && separator(path[0]) ? 1 : 0;
}

// Gives INVALID_FILE_ATTRIBUTES when the path is missing or cannot be reached.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(WideFromUtf8(path).c_str()); }

// An access list that grants the user alone everything, and the security
// descriptor that carries it without inheriting anything from the folder.
class UserOnlyAccess {
 public:
  // If any step fails, made_ stays false, and callers must check Made before using Acl or
  // Descriptor.
  UserOnlyAccess() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    // This first call only reports how large a buffer the user record needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool known = size != 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size);
    CloseHandle(token);
    if (!known) return;
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    // Room for the list header, one allow entry and the user's SID.
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
    // The descriptor points at acl_ rather than holding a copy, so this object must outlive every
    // use of Descriptor(). SE_DACL_PROTECTED keeps the folder's inheritable entries out.
    made_ = InitializeAcl(Acl(), static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
            AddAccessAllowedAce(Acl(), ACL_REVISION, FILE_ALL_ACCESS, sid) &&
            InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(&descriptor_, TRUE, Acl(), FALSE) &&
            SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  }
  bool Made() const { return made_; }
  ACL* Acl() { return reinterpret_cast<ACL*>(acl_.data()); }
  SECURITY_DESCRIPTOR* Descriptor() { return &descriptor_; }

 private:
  std::vector<unsigned char> user_;
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  bool made_ = false;
};

// errno for the system's error code of a failed file operation.
int ErrnoFor(DWORD code) {
  // Any code not listed becomes EIO.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
      return EINVAL;
    default:
      return EIO;
  }
}

}  // namespace

// Creates each folder along the path in turn after the root. For "C:\a\\b" it tries "C:\a" and
// then "C:\a\\b", skipping the doubled separator, and a trailing separator adds no extra step. An
// existing folder is accepted; an existing file at any step stops with ENOTDIR.
bool CreateFolders(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const std::size_t root = RootLength(wide);
  for (std::size_t end = root; end <= wide.size(); ++end) {
    if (end < wide.size() && !IsSeparator(wide[end])) continue;
    if (end == root || IsSeparator(wide[end - 1])) continue;  // the root, or a doubled separator
    const std::wstring part = wide.substr(0, end);
    // EEXIST is set both for an existing folder and an existing file, so the attributes are read
    // next to tell them apart.
    if (_wmkdir(part.c_str()) != 0 && errno != EEXIST) return false;
    const DWORD attributes = GetFileAttributesW(part.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      errno = ENOENT;
      return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      errno = ENOTDIR;
      return false;
    }
  }
  // With only a root, the loop created nothing, so success depends on the root being an existing
  // folder.
  if (root == wide.size()) {  // nothing but a root: it has to be there
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    errno = attributes == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  return true;
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t PathRootLength(const std::string& path) { return RootLength(path); }

std::FILE* OpenFile(const std::string& path, const char* mode) {
  // The mode is converted too, because _wfopen takes a wide mode string.
  return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

bool PathExists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  // Devices count as not regular, just like folders.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

namespace {

// The volume and the file's index on it, which no other file shares while it
// exists.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION* identity) {
  // No access to the content is needed; a folder opens with the backup flag.
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Any path that cannot be opened, even with no access to its content, has no identity here.
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, identity) != FALSE;
  CloseHandle(file);
  return known;
}

}  // namespace

// Two paths name the same file when the volume serial and both halves of the file index agree, so
// two different spellings of one file compare equal. Either path failing to open gives false.
bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return FileIdentity(a, &first) && FileIdentity(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

const char* ProgramFileSuffix() { return ".exe"; }

// Creates or truncates the file with the user-only access list, opened with no sharing so no one
// else can open it during the write.
bool WritePrivateFile(const std::string& path, const std::string& content) {
  UserOnlyAccess access;
  if (!access.Made()) return false;
  SECURITY_ATTRIBUTES security{sizeof security, access.Descriptor(), FALSE};
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE | WRITE_DAC, 0, &security, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The security given to CreateFileW applies only to a file it creates. A
  // file system without access lists (FAT) has nothing to set.
  SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                  nullptr, access.Acl(), nullptr);
  DWORD done = 0;
  // A write that reports fewer bytes than asked counts as a failure.
  const bool written =
      WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr) && done == content.size();
  // The handle is closed whatever the outcome of the write.
  return CloseHandle(file) && written;
}

// Writes into a temporary file beside the target and moves it over the target only after a flush,
// so the target holds either its old content or all of the new. A name such as "data.cfg.~4120-0"
// joins the process id and a shared counter, so concurrent callers use different names.
bool ReplaceFileWith(const std::string& path, const std::string& content) {
  const std::wstring target = WideFromUtf8(path);
  static std::atomic<unsigned> count{0};
  const std::wstring temporary =
      target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(count++);
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoFor(GetLastError());
    return false;
  }
  bool written = true;
  for (std::size_t done = 0; written && done < content.size();) {
    // Pieces of at most 1 GiB, since WriteFile counts bytes in a DWORD; 3.5 GiB goes as 1, 1, 1
    // and 0.5 GiB.
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD n = 0;
    written = WriteFile(file, content.data() + done, part, &n, nullptr) && n == part;
    done += n;
  }
  written = written && FlushFileBuffers(file);
  // The first error is kept: a failing close or move only records its code if nothing failed
  // before it.
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  if (!CloseHandle(file) && written) {
    written = false;
    error = GetLastError();
  }
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
  if (written && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written = false;
    error = GetLastError();
  }
  if (!written) {
    // errno comes from the saved code, not from this cleanup call.
    DeleteFileW(temporary.c_str());
    errno = ErrnoFor(error);
  }
  return written;
}

// Probes by actually creating a file, because attributes alone cannot tell whether the user may
// create files there.
bool CanCreateFilesIn(const std::string& folder) {
  if (folder.empty()) return false;
  const DWORD attributes = Attributes(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  std::wstring base = WideFromUtf8(folder);
  // folder is known to be non-empty here, so back() has a character to look at.
  if (!IsSeparator(base.back())) base += L'\\';
  base += L".write-check-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  // A name of our own, gone again as soon as it is closed.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // The tick count and attempt number make each name new. ERROR_FILE_EXISTS only means the name
    // was taken, so up to 100 names are tried; any other error answers false.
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
