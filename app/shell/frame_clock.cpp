/*
 * Turns performance-counter readings into frame times. Start must come first, because it sets the
 * counter frequency and the reference counts. The animation clock starts at the wall-clock seconds
 * and grows by each frame time scaled by the time factor. The frame rate is recomputed whenever at
 * least a second of frames has built up.
 */
#include "app/shell/frame_clock.h"

#include <cmath>
#include <ctime>

#include "platform/clock.h"

FrameClock g_frameClock;

void FrameClock::Start() {
  frequency_ = platform::CounterFrequency();
  startCount_ = previousCount_ = windowStartCount_ = platform::CounterNow();
  animationClock_ = static_cast<double>(std::time(nullptr));
}

void FrameClock::Advance() { AdvanceTo(platform::CounterNow()); }

void FrameClock::AdvanceBy(double seconds) {
  // Seconds become counter ticks: 1/60 s at 10 MHz is 166667 ticks.
  AdvanceTo(previousCount_ + std::llround(seconds * static_cast<double>(frequency_)));
}

void FrameClock::AdvanceTo(std::int64_t now) {
  totalFrames_ += 1;
  windowFrames_ += 1;
  realFrameTime_ = static_cast<double>(now - previousCount_) / static_cast<double>(frequency_);
  previousCount_ = now;
  animationFrameTime_ = timeFactor_ * realFrameTime_;
  animationClock_ += animationFrameTime_;
  secondsSinceStart_ = static_cast<double>(now - startCount_) / static_cast<double>(frequency_);
  const double windowLength = static_cast<double>(now - windowStartCount_) / static_cast<double>(frequency_);
  // For example, 61 frames over a window of 1.02 s give a rate of about 59.8, and a new window
  // starts.
  if (windowLength >= 1.0) {
    frameRate_ = windowFrames_ / windowLength;
    windowFrames_ = 0;
    windowStartCount_ = now;
  }
}

void FrameClock::SetTimeFactor(double factor) {
  timeFactor_ = factor;
  timeFactorChanged_ = true;
}

void FrameClock::ResetCheck() {
  checkFrames_ = 0;
  checkReference_ = platform::MillisecondClock();
}

void FrameClock::SetCheckReference() { checkReference_ = platform::MillisecondClock(); }

int FrameClock::CheckRate() const { return LongSampleRate(checkFrames_, platform::MillisecondClock() - checkReference_); }

int LongSampleRate(int frames, std::uint32_t elapsedMs) {
  if (elapsedMs == 0) return 0;
  // The product is taken in 64 bits so that large frame counts cannot overflow it; 1500 frames
  // over 60000 ms give 25.
  return static_cast<int>(static_cast<std::int64_t>(frames) * 1000 / static_cast<std::int64_t>(elapsedMs));
}
