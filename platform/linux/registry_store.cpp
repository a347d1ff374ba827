#include "platform/registry_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/linux/registry_file.h"

namespace platform {

namespace {

const char* ProgramName() { return program_invocation_short_name; }

std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/')); }

// Reads the whole file. A missing file is an empty one; any other failure is an
// error. Only a regular file is read: a named pipe or a device in its place
// would block the open or never end.
bool ReadFile(const std::string& path, std::string* content, bool* exists) {
  content->clear();
  *exists = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT;
  *exists = true;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    content->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name for a copy of an unreadable file that replaces nothing the user has.
std::string CorruptCopyName(const std::string& path) {
  std::string name = path + ".corrupt";
  for (int n = 1; access(name.c_str(), F_OK) == 0; ++n) name = path + ".corrupt." + std::to_string(n);
  return name;
}

// Writes the document to a temporary file and moves it over the store's file.
bool ReplaceFile(const std::string& folder, const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmp";  // only ever used under the lock
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

RegistryStore::RegistryStore(const std::string& keyPath)
    : keyPath_(keyPath), location_(regfile::FilePath(regfile::ConfigHome(), keyPath)) {}

bool RegistryStore::Open() {
  const std::string folder = FolderOf(location_);
  if (MakeFolders(folder) && access(folder.c_str(), W_OK | X_OK) == 0) return true;
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) {
    std::fprintf(stderr, "%s: the settings folder %s cannot be written (%s); running on default settings\n",
                 ProgramName(), folder.c_str(), std::strerror(errno));
  }
  return false;
}

bool RegistryStore::Read(const std::string& name, RegValue* value) const {
  std::string content;
  bool exists = false;
  if (!ReadFile(location_, &content, &exists) || !exists) return false;
  regfile::Document doc = regfile::Parse(content, regfile::Section(keyPath_));
  if (doc.unreadable) return false;
  const regfile::Line* line = regfile::FindValue(doc, name);
  if (line == nullptr) return false;
  *value = line->value;
  return true;
}

bool RegistryStore::Write(const std::string& name, const RegValue& value) {
  const std::string& filePath = location_;
  const std::string section = regfile::Section(keyPath_);
  FileLock lock(filePath + ".lock");
  if (!lock.Held()) return false;

  std::string content;
  bool exists = false;
  // A file that exists but cannot be read must not be replaced by one that lacks
  // everything it held.
  if (!ReadFile(filePath, &content, &exists)) return false;
  regfile::Document doc = regfile::Parse(content, section);
  if (doc.unreadable) {
    std::string aside = CorruptCopyName(filePath);
    if (rename(filePath.c_str(), aside.c_str()) != 0) return false;
    std::fprintf(stderr, "%s: the settings file %s could not be read; it was kept as %s and settings start anew\n",
                 ProgramName(), filePath.c_str(), aside.c_str());
    doc = regfile::Document{};
  }
  const regfile::Line* old = regfile::FindValue(doc, name);
  if (old != nullptr && old->text == regfile::FormatValueLine(name, value)) return true;  // nothing changes
  regfile::SetValue(&doc, section, name, value);
  return ReplaceFile(FolderOf(filePath), filePath, regfile::Serialize(doc));
}

bool ReadMachineText(const std::string&, const std::string&, std::string*) { return false; }

}  // namespace platform
