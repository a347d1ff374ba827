/*
 * A monotonic nanosecond counter, a millisecond clock derived from it, and sleeping.
 */
#include "platform/clock.h"

#include <errno.h>
#include <sched.h>
#include <time.h>

namespace platform {

std::int64_t CounterNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t CounterFrequency() { return 1000000000; }

// Truncated to 32 bits, so it wraps roughly every 49.7 days.
std::uint32_t MillisecondClock() { return static_cast<std::uint32_t>(CounterNow() / 1000000); }

void SleepMilliseconds(int ms) {
  if (ms <= 0) {
    sched_yield();
    return;
  }
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // nanosleep stores the time left in ts, so an interrupted sleep resumes only for the remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
