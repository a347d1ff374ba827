/*
 * POSIX file system helpers for creating folder chains, testing paths and writing files. Files are
 * written either with owner-only access or by atomic replacement through a temporary file and
 * rename. Failures return false, and errno holds the cause wherever the code sets it.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

// Calls mkdir on each prefix that ends before a slash, then on the full path: "/a/b" tries "/a",
// then "/a/b". The search starts at index 1 so a leading slash yields no empty prefix. Parts that
// already exist are accepted, and a final stat confirms a directory, setting ENOTDIR if something
// else stands there.
bool CreateFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  if (!S_ISDIR(status.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool IsPathSeparator(char c) { return c == '/'; }

// 1 for an absolute path, 0 for a relative or empty one.
std::size_t PathRootLength(const std::string& path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool PathExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

const char* ProgramFileSuffix() { return ""; }

// Writes the content in a single write call, and a shorter write counts as a failure. The close
// result is still checked so that a delayed write error is reported.
bool WritePrivateFile(const std::string& path, const std::string& content) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The mode given to open applies only to a file it creates.
  fchmod(fd, 0600);
  const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  return close(fd) == 0 && written;
}

// Writes a unique sibling named path plus six random characters, syncs it and renames it over
// path, so readers see either the old content or all of the new. On any failure the temporary file
// is removed and errno holds the first error, or EIO if none was recorded.
bool ReplaceFileWith(const std::string& path, const std::string& content) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = true;
  // Continues after partial writes and retries on EINTR. A write of zero bytes ends the loop as a
  // failure.
  for (std::size_t done = 0; written && done < content.size();) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  // mkostemp makes the file for its owner only.
  written = written && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  // Kept before close, which can overwrite errno.
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    errno = error != 0 ? error : EIO;
  }
  return written;
}

// Tests write access by actually creating a file. An O_TMPFILE file leaves nothing behind.
// EOPNOTSUPP, or EISDIR from kernels without O_TMPFILE, falls back to a named file.
bool CanCreateFilesIn(const std::string& folder) {
  if (folder.empty()) return false;
  // A file without a name, gone when closed, where the file system offers one.
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR) return false;
  // Fallback names carry the pid and an attempt number. O_EXCL skips names that are taken, for up
  // to 100 tries, and a created file is unlinked at once.
  const std::string base = folder + "/.write-check-" + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = base + std::to_string(attempt);
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      unlink(name.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace platform
