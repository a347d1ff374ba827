#include "app/render/random.h"

#include <cmath>
#include <cstdint>

#include "app/render/math_utils.h"

namespace {

constexpr float kUnitPerDraw = 3.0518509e-5f;  // 1 / 32767
constexpr float kDrawMax = 32767.0f;
constexpr float kThird = 0.33333334f;

float DrawAsFloat() { return static_cast<float>(RandomDraw()); }

}  // namespace

float RandomUnit() { return DrawAsFloat() * kUnitPerDraw; }

float RandomUniform(float lo, float hi) { return lo + DrawAsFloat() * (hi - lo) / 32767.0f; }

int RandomInt(int lo, int hi) {
  const std::int64_t draw = RandomDraw();
  // 64-bit spans: hi − lo + 1 overflows an int for the widest ranges, and is 0
  // (a division by zero) when hi is just below lo.
  if (hi >= lo) return static_cast<int>(lo + draw % (static_cast<std::int64_t>(hi) - lo + 1));
  return static_cast<int>(lo - draw % (static_cast<std::int64_t>(lo) - hi + 1));
}

float RandomTriangular(float lo, float hi) {
  if (std::fabs(hi - lo) < 0.00001f) return lo;
  const float e = (hi - lo) * 0.5f;
  // A point of the lower half [lo, lo + e] ...
  const float c = DrawAsFloat();
  const float h = lo + c * e / kDrawMax;
  // ... that moves to the same place in the upper half with probability 1 − its
  // relative position, which makes both halves' densities linear. The test
  // (h − lo) / e < d / 32767 is evaluated in this scaled form, in floats.
  const float d = DrawAsFloat();
  const float g = 1.0f / (e * e);
  const float lhs = h * g - lo * g;
  const float rhs = d * (1.0f / e) / kDrawMax;
  // For lo > hi, e is negative and the scaled form compares the other way round;
  // without the mirror the density would be a V instead of a triangle.
  const bool moveUp = e > 0.0f ? lhs < rhs : lhs > rhs;
  return moveUp ? h + e : h;
}

float RandomFalling(float lo, float hi) {
  const float d = hi - lo;
  if (std::fabs(d) < 0.00001f) return lo;
  // The density is the line 2 (hi − x) / d², i.e. s·x + k.
  const float s = -2.0f / (d * d);
  const float k = 2.0f * hi / (d * d);
  // A uniform point under the density's maximum 2 / d: kept when it lies under
  // the line, otherwise reflected onto the line, which folds the upper triangle
  // onto the lower one.
  const float h = lo + DrawAsFloat() * d / kDrawMax;
  const float y = (2.0f / d) * DrawAsFloat() / kDrawMax;
  if (y <= s * h + k) return h;
  return (y - k) / s;
}

int RandomFallingInt(int lo, int hi) {
  return RoundNearest(RandomFalling(static_cast<float>(lo), static_cast<float>(hi)));
}

void RandomSign(float& value) {
  if (RandomDraw() % 2 == 0) value = -value;
}

void RandomVec3(Vec3& out) {
  out.x = RandomUnit();
  out.y = RandomUnit();
  out.z = RandomUnit();
}

Vec3 RandomFlattenedDirection(float horizontal, float vertical) {
  Vec3 direction;
  direction.x = RandomUniform(-horizontal, horizontal);
  direction.y = RandomUniform(-vertical, vertical);
  direction.z = RandomUniform(-horizontal, horizontal);
  direction.Normalize();
  return direction;
}

void RandomColorAtLeast(Vec3& out, float min) {
  do {
    RandomVec3(out);
  } while ((out.x + out.y + out.z) * kThird < min);
}

void RandomColorBetween(Vec3& out, float lo, float hi) {
  for (;;) {
    RandomVec3(out);
    const float mean = (out.x + out.y + out.z) * kThird;
    if (lo <= mean && mean <= hi) return;
  }
}
