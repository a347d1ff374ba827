#include "platform/process_affinity.h"

#include <windows.h>

namespace platform {

void RestrictToFirstProcessor() {
  // The process's mask binds every thread, present and future; the calling
  // thread's own mask is set too, so that it moves at once.
  SetProcessAffinityMask(GetCurrentProcess(), 1);
  SetThreadAffinityMask(GetCurrentThread(), 1);
}

}  // namespace platform
