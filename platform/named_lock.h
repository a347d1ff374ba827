#pragma once
#include <string>

namespace platform {

// A lock shared by the user's processes under a name: an advisory lock
// (flock) on a file of that name in $XDG_RUNTIME_DIR, or, without that folder,
// in the system's temporary folder with the user id added to the name. It is
// held until Release, the object's end or the process's end, whichever comes
// first; a program started meanwhile does not inherit it.
class NamedLock {
 public:
  NamedLock() = default;
  ~NamedLock() { Release(); }
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  enum class Result { kAcquired, kHeldElsewhere, kUnavailable };
  // Takes the lock without waiting. kHeldElsewhere: another process holds it;
  // kUnavailable: its file cannot be opened or locked (Problem() says why).
  Result TryAcquire(const std::string& name);
  bool Held() const { return fd_ >= 0; }
  void Release();
  const std::string& Problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

// The file a named lock uses.
std::string NamedLockPath(const std::string& name);

}  // namespace platform
