#pragma once
#include <cstdint>
#include <string>

namespace platform {

// A lock shared by the user's processes under a name. On Linux an advisory
// lock (flock) on a file of that name (platform/linux/named_lock_file.h); on
// Windows a named mutex, held by whoever made it while any handle to it is
// open. It is held until Release, the object's end or the process's end,
// whichever comes first; a program started meanwhile does not inherit it.
class NamedLock {
 public:
  NamedLock() = default;
  ~NamedLock() { Release(); }
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  enum class Result { kAcquired, kHeldElsewhere, kUnavailable };
  // Takes the lock without waiting. kHeldElsewhere: another process holds it
  // (another NamedLock of this process counts as another process);
  // kUnavailable: it cannot be made (Problem() says why).
  Result TryAcquire(const std::string& name);
  bool Held() const { return holder_ != kNone; }
  void Release();
  const std::string& Problem() const { return problem_; }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t holder_ = kNone;  // the lock file's descriptor, or the mutex's handle
  std::string problem_;
};

}  // namespace platform
