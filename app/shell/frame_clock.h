#pragma once
#include <cstdint>

// Frame timing: real and animation frame times, the time factor (0 = paused),
// seconds since start, the one-second frame rate and the long-sample rate of the
// performance check. One global instance, main thread only.
class FrameClock {
 public:
  void Start();
  // One frame: the time since the last frame on the performance counter.
  void Advance();
  // One frame of exactly `seconds`, whatever the counter says: renders that
  // must come out the same every time step the clock this way only.
  void AdvanceBy(double seconds);

  void SetTimeFactor(double factor);
  double TimeFactor() const { return timeFactor_; }
  bool TimeFactorChanged() const { return timeFactorChanged_; }

  double RealFrameTime() const { return realFrameTime_; }
  double AnimationFrameTime() const { return animationFrameTime_; }
  double SecondsSinceStart() const { return secondsSinceStart_; }
  double AnimationClock() const { return animationClock_; }
  double FrameRate() const { return frameRate_; }
  std::uint32_t TotalFrames() const { return totalFrames_; }

  // The long-sample rate of the performance check.
  void CountCheckFrame() { ++checkFrames_; }
  void ResetCheck();
  void SetCheckReference();
  // Leaves a stretch of time in which no frames were counted (the battery
  // screen, a window nobody could see) out of the long-sample rate.
  void LeaveOutOfCheck(std::uint32_t milliseconds) {
    checkReference_ += milliseconds;
    secondsLeftOut_ += milliseconds / 1000.0;
  }
  // Seconds since start less the stretches left out of the check.
  double CheckedSeconds() const { return secondsSinceStart_ - secondsLeftOut_; }
  int CheckRate() const;
  int CheckFrames() const { return checkFrames_; }
  std::uint32_t CheckReference() const { return checkReference_; }

 private:
  void AdvanceTo(std::int64_t now);

  std::int64_t frequency_ = 1;
  std::int64_t startCount_ = 0;
  std::int64_t previousCount_ = 0;
  std::int64_t windowStartCount_ = 0;
  double realFrameTime_ = 0;
  double animationFrameTime_ = 0;
  double timeFactor_ = 1.0;
  bool timeFactorChanged_ = false;
  double secondsSinceStart_ = 0;
  double animationClock_ = 0;
  std::uint32_t totalFrames_ = 0;
  std::uint32_t windowFrames_ = 0;
  double frameRate_ = 0;
  int checkFrames_ = 0;
  std::uint32_t checkReference_ = 0;
  double secondsLeftOut_ = 0;
};

extern FrameClock g_frameClock;

// The long-sample rate for a frame count over elapsed milliseconds: the
// truncated frames per second, or 0 when no millisecond has passed.
int LongSampleRate(int frames, std::uint32_t elapsedMs);
