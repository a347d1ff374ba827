/*
 * Eases a value between a start and a target. Start records the current value as the start and
 * resets the elapsed time. Each Advance then adds a clamped step and recomputes the current value
 * from the fraction of the duration through the chosen mode's weight.
 */
#include "app/render/smoothy.h"

#include <cmath>

#include "app/crash/assert_failed.h"
#include "app/render/math_utils.h"

void CSmoothy::Start(float target, float durationSeconds) {
  start_ = current_;
  target_ = target;
  elapsed_ = 0.0f;
  duration_ = durationSeconds;
}

float CSmoothy::Fraction() const {
  // Also catches a zero, negative or NaN duration.
  if (!(duration_ > 0.0f)) return 1.0f;
  float f = elapsed_ / duration_;
  Clamp01(f);
  return f;
}

void CSmoothy::Advance(float animationStepSeconds) {
  if (!(elapsed_ < duration_)) return;
  float step = animationStepSeconds;
  if (!(step > 0.0f)) step = 0.0f;  // also a NaN step
  if (step > 0.1f) step = 0.1f;
  elapsed_ += step;

  const float f = Fraction();
  float w = 0.0f;
  switch (mode_) {
    case kLinear:
      w = f;
      break;
    case kEaseInOut:
      // f = 0 gives sin 270° = −1 and w = 0; f = 0.5 gives w = 0.5; f = 1 gives w = 1.
      w = (std::sin((f * 180.0f + 270.0f) * kDegreesToRadians) + 1.0f) * 0.5f;
      break;
    case kThereAndBack:
      // f = 0.5 gives sin 450° = 1 and w = 1 (the target); f = 1 gives sin 630° = −1, so w = 0 and
      // the value is back at the start.
      w = (std::sin((f * 360.0f + 270.0f) * kDegreesToRadians) + 1.0f) * 0.5f;
      break;
    default:
      AssertFailed("smoothy", __LINE__);
  }
  current_ = start_ + (target_ - start_) * w;
}
