/*
 * Holds a lock shared between processes by taking an exclusive, non-blocking flock on a file whose
 * path NamedLockPath builds. The open descriptor is the lock: TryAcquire keeps it in holder_ and
 * Release closes it. Each failure leaves a readable reason in problem_.
 */
#include "platform/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/named_lock_file.h"

namespace platform {

std::string NamedLockPath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The runtime folder belongs to the user alone, so the name suffices there; relative values of
  // either variable are ignored. In a shared folder the uid keeps users apart: "saver" for uid
  // 1000 gives "/tmp/saver-1000".
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + name;
  const char* temp = std::getenv("TMPDIR");
  const std::string folder = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
  return folder + "/" + name + "-" + std::to_string(getuid());
}

NamedLock::Result NamedLock::TryAcquire(const std::string& name) {
  // A second call while holding succeeds without opening the file again.
  if (Held()) return Result::kAcquired;
  const std::string path = NamedLockPath(name);
  // Not through a link: in a shared temporary folder another user could point
  // one at a file of ours.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    problem_ = path + ": " + std::strerror(errno);
    return Result::kUnavailable;
  }
  int result;
  // Retried only when a signal interrupted the call.
  while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (result != 0) {
    // EWOULDBLOCK means another open of the file has the lock, which may be in this very process,
    // since flock belongs to the open file.
    const bool elsewhere = errno == EWOULDBLOCK;
    problem_ = elsewhere ? path + " is held by another process" : path + ": " + std::strerror(errno);
    close(fd);
    return elsewhere ? Result::kHeldElsewhere : Result::kUnavailable;
  }
  holder_ = fd;
  problem_.clear();
  return Result::kAcquired;
}

void NamedLock::Release() {
  if (!Held()) return;
  close(static_cast<int>(holder_));  // closing the only descriptor releases the lock
  holder_ = kNone;
}

}  // namespace platform
