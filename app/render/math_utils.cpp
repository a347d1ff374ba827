/*
 * Small float helpers for clamping, rounding and angle work, each standing alone. Angles come in
 * as degrees and are converted with the float constants from the header, and the line-sphere test
 * works on the caller's vectors through Subtract and Dot.
 */
#include "app/render/math_utils.h"

#include <cmath>

void Clamp01(float& value) {
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
}

void ClampInt(int& value, int lo, int hi) {
  if (value < lo) {
    value = lo;
  } else if (value > hi) {
    value = hi;
  }
}

int NextPowerOfTwo(int n) {
  // The cap keeps p from doubling past 2^30 into an overflowing int; for n = 5 the loop runs 1, 2,
  // 4, 8 and returns 8.
  const int largest = 1 << 30;
  int p = 1;
  while (p < n && p < largest) p *= 2;
  return p;
}

int RoundNearest(float x) {
  if (x > 0.00001f) return static_cast<int>(x + 0.5f);
  if (x < -0.00001f) return static_cast<int>(x - 0.5f);
  return 0;
}

Direction2D DirectionFromAngle(float degrees) {
  const float radians = degrees * kDegreesToRadians;
  return {std::sin(radians), -std::cos(radians)};
}

float AngleFromDirection(float x, float y) {
  // A vertical direction gives no usable y / x, so it is answered at once: 0 for up, (0, −1), and
  // 180 for down.
  if (std::fabs(x) < 0.00001f) return y > 0.0f ? 180.0f : 0.0f;
  // Worked case: (1, 0) gives atan(0) = 0, plus 3π/2 is 4.712, and 2π − 4.712 = π/2 gives 90; (−1,
  // 0) adds π, wraps to π/2 and gives 270.
  float sum = std::atan(-y / x);
  if (x < 0.0f) sum += kPi;
  sum += kThreeHalvesPi;
  if (sum >= kTwoPi) sum -= kTwoPi;
  float d = kTwoPi - sum;
  // A hair below 2π is the direction of 0°, which is answered as 0, not 360.
  if (std::fabs(d - kTwoPi) < 0.00001f) d = 0.0f;
  return d * kRadiansToDegrees;
}

Vec3 SphericalToVector(float elevationDegrees, float azimuthDegrees) {
  const float elevation = elevationDegrees * kDegreesToRadians;
  const float azimuth = azimuthDegrees * kDegreesToRadians;
  return {std::sin(azimuth) * std::cos(elevation), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
}

bool LineHitsSphere(const Vec3& point, const Vec3& direction, const Vec3& centre, float radius) {
  Vec3 w = point;
  w.Subtract(centre);
  // e is W·D, half the linear coefficient of the quadratic in t.
  const float e = Dot(w, direction);
  // The discriminant of |W + tD|² = r² as a quadratic in t; t may be negative.
  return (2.0f * e) * (2.0f * e) - 4.0f * (Dot(w, w) - radius * radius) * Dot(direction, direction) >= 0.0f;
}

// fmod keeps the sign of its argument, so −400 gives −40, not 320.
float WithinOneTurn(float degrees) { return std::fmod(degrees, 360.0f); }
