#include "audio/cpu_meter.h"

#include <time.h>

namespace {

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void CpuMeter::Sample() {
  // The thread's CPU clock counts everything the audio thread does: decoding,
  // mixing, conversion and handing the buffer to the device.
  const double wall = Seconds(CLOCK_MONOTONIC);
  const double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
  if (restart_.exchange(false, std::memory_order_relaxed)) {
    windowStartWall_ = wall;
    windowStartCpu_ = cpu;
    return;
  }
  const double elapsed = wall - windowStartWall_;
  if (elapsed < kWindowSeconds) return;
  percent_.store(static_cast<float>(100.0 * (cpu - windowStartCpu_) / elapsed), std::memory_order_relaxed);
  windowStartWall_ = wall;
  windowStartCpu_ = cpu;
}

void CpuMeter::Reset() {
  percent_.store(0.0f, std::memory_order_relaxed);
  restart_.store(true, std::memory_order_relaxed);
}
