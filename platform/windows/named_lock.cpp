#include "platform/named_lock.h"

#include <windows.h>

#include "platform/windows/system_error.h"
#include "platform/windows/wide_text.h"

namespace platform {

NamedLock::Result NamedLock::TryAcquire(const std::string& name) {
  if (Held()) return Result::kAcquired;
  // The default security leaves the handle out of programs started later.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, WideFromUtf8(name).c_str());
  const DWORD error = GetLastError();
  if (mutex == nullptr) {
    problem_ = "the mutex \"" + name + "\": " + SystemErrorText(error);
    return Result::kUnavailable;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    problem_ = "the mutex \"" + name + "\" is held by another process";
    return Result::kHeldElsewhere;
  }
  holder_ = reinterpret_cast<std::intptr_t>(mutex);
  problem_.clear();
  return Result::kAcquired;
}

void NamedLock::Release() {
  if (!Held()) return;
  // The mutex goes with its last handle, and this is the only one.
  CloseHandle(reinterpret_cast<HANDLE>(holder_));
  holder_ = kNone;
}

}  // namespace platform
