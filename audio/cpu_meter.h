#pragma once
#include <atomic>

// The audio thread's share of one processor core, in percent: its own CPU time
// over the wall time that passed, in windows of half a second. Sample() runs
// on the audio thread once per mixed buffer; Percent() and Reset() on any
// other thread.
class CpuMeter {
 public:
  void Sample();
  // The figure of the last complete window; 0 before the first one.
  float Percent() const { return percent_.load(std::memory_order_relaxed); }
  // Forgets the figure and starts a new window at the next sample.
  void Reset();

 private:
  static constexpr double kWindowSeconds = 0.5;

  std::atomic<float> percent_{0.0f};
  std::atomic<bool> restart_{true};
  // Audio thread only.
  double windowStartWall_ = 0.0;
  double windowStartCpu_ = 0.0;
};
