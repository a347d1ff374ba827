#pragma once

// Eases a value from a start to a target over a duration; the camera's distance,
// elevation and azimuth are driven by three of these. Modes: 0 linear, 1 ease in
// and out (half a cosine wave), 2 there and back (to the target at half time and
// back to the start at the end).
class CSmoothy {
 public:
  enum Mode { kLinear = 0, kEaseInOut = 1, kThereAndBack = 2 };

  // From the current value to `target` over `durationSeconds`.
  void Start(float target, float durationSeconds);
  // Elapsed / duration clamped to [0, 1]; 1 when the duration is not above 0.
  float Fraction() const;
  // Once per frame, with the frame's animation step (the real frame time times
  // the time factor). The step counts clamped to [0, 0.1] seconds, so a long
  // first frame or a stall does not make the value jump. Nothing happens once
  // the elapsed time has reached the duration.
  void Advance(float animationStepSeconds);

  float Current() const { return current_; }
  void SetCurrent(float value) { current_ = value; }
  float Target() const { return target_; }
  float StartValue() const { return start_; }
  float Duration() const { return duration_; }
  int GetMode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }

 private:
  float start_ = 0.0f;
  float target_ = 0.0f;
  float current_ = 0.0f;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
  int mode_ = kEaseInOut;
};
