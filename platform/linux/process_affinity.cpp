#include "platform/process_affinity.h"

#include <sched.h>

namespace platform {

void RestrictToFirstProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  // Threads started later inherit the calling thread's mask; at start-up the
  // main thread is the only one.
  sched_setaffinity(0, sizeof set, &set);
}

}  // namespace platform
