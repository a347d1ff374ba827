// Clamps, roundings, angle conversions, the line-sphere test and the vector
// helpers that carry some arithmetic of their own.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "app/render/math_utils.h"
#include "app/render/vec3.h"

namespace {

// Anything at or below zero gives 1, and an exact power stays as it is. Other values go up: 640 to
// 1024, 1025 to 2048. INT_MAX gives 1 << 30, the largest power of two an int holds.
TEST(MathUtils, NextPowerOfTwo) {
  const int cases[][2] = {{INT_MIN, 1}, {0, 1},       {1, 1},       {2, 2},           {3, 4},
                          {640, 1024},  {1024, 1024}, {1025, 2048}, {INT_MAX, 1 << 30}};
  for (const auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(MathUtils, RoundNearestRoundsHalvesAwayFromZero) {
  const struct {
    float x;
    int expected;
  } cases[] = {{2.5f, 3},       {-2.5f, -3},     {1.49f, 1},  {-1.49f, -1}, {0.4f, 0},
               {0.000005f, 0}, {-0.000005f, 0}, {-0.00002f, 0}, {1e9f, 1000000000}};
  for (const auto& c : cases) EXPECT_EQ(RoundNearest(c.x), c.expected) << c.x;
}

// Both clamps change their argument in place and include their bounds, so 1.0 and 10 come back
// unchanged.
TEST(MathUtils, Clamps) {
  for (float v : {-0.5f, 0.0f, 0.3f, 1.0f, 7.0f}) {
    float clamped = v;
    Clamp01(clamped);
    EXPECT_EQ(clamped, v < 0 ? 0.0f : v > 1 ? 1.0f : v) << v;
  }
  for (int v : {-3, 0, 5, 10, 12}) {
    int clamped = v;
    ClampInt(clamped, 0, 10);
    EXPECT_EQ(clamped, v < 0 ? 0 : v > 10 ? 10 : v) << v;
  }
}

// Zero degrees points to negative y and 90 to positive x. The angle is taken modulo a turn, so −90
// matches 270 and 450 matches 90.
TEST(Angles, DirectionFromAngleStartsUpAndTurnsClockwise) {
  const struct {
    float degrees, x, y;
  } cases[] = {{0, 0, -1}, {90, 1, 0}, {180, 0, 1}, {270, -1, 0}, {-90, -1, 0}, {450, 1, 0}};
  for (const auto& c : cases) {
    const Direction2D d = DirectionFromAngle(c.degrees);
    EXPECT_NEAR(d.x, c.x, 1e-5) << c.degrees;
    EXPECT_NEAR(d.y, c.y, 1e-5) << c.degrees;
  }
}

TEST(Angles, AngleFromDirectionInvertsDirectionFromAngle) {
  for (float degrees = 0.0f; degrees < 360.0f; degrees += 0.25f) {
    const Direction2D d = DirectionFromAngle(degrees);
    const float back = AngleFromDirection(d.x, d.y);
    EXPECT_GE(back, 0.0f);
    EXPECT_LT(back, 360.0f);
    EXPECT_NEAR(back, degrees, 0.002) << degrees;
  }
  // Exact checks: straight up comes back as 0 rather than 360, and a direction a hair to the right
  // of up must also give exactly 0.
  EXPECT_EQ(AngleFromDirection(DirectionFromAngle(0).x, DirectionFromAngle(0).y), 0.0f) << "0, not 360";
  EXPECT_EQ(AngleFromDirection(0.0f, 1.0f), 180.0f);
  EXPECT_EQ(AngleFromDirection(0.000001f, -1.0f), 0.0f);
  // Any length, not just unit directions.
  EXPECT_NEAR(AngleFromDirection(-20.0f, 0.0f), 270.0f, 0.001);
  EXPECT_NEAR(AngleFromDirection(3.0f, 3.0f), 135.0f, 0.001);
}

// Azimuth turns from +z toward +x, and elevation lifts toward +y. For 30 and 45, y = sin 30° =
// 0.5, and the horizontal part cos 30° ≈ 0.866 splits equally: 0.866 × 0.7071 ≈ 0.6124 on x and on
// z.
TEST(Angles, SphericalToVector) {
  const struct {
    float elevation, azimuth;
    Vec3 expected;
  } cases[] = {
      {0, 0, {0, 0, 1}},
      {0, 90, {1, 0, 0}},
      {90, 0, {0, 1, 0}},
      {-30, 180, {0, -0.5f, -0.8660254f}},
      {30, 45, {0.6123724f, 0.5f, 0.6123724f}},
  };
  for (const auto& c : cases) {
    const Vec3 v = SphericalToVector(c.elevation, c.azimuth);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.elevation << ", " << c.azimuth;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.elevation << ", " << c.azimuth;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5) << c.elevation << ", " << c.azimuth;
  }
}

// The whole line counts, not a ray from the point, so a sphere behind the start still hits and
// touching at exactly the radius hits. In the last case the line stays 1.5 from the centre in x
// and y, beyond radius 1.
TEST(LineHitsSphere, TestsTheWholeLine) {
  const struct {
    const char* what;
    Vec3 point, direction, centre;
    float radius;
    bool hits;
  } cases[] = {
      {"ahead", {0, 0, 0}, {1, 0, 0}, {10, 0, 0}, 1, true},
      {"behind the starting point", {0, 0, 0}, {1, 0, 0}, {-10, 0, 0}, 1, true},
      {"around the starting point", {0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, 1, true},
      {"beside the line", {0, 0, 0}, {1, 0, 0}, {10, 2, 0}, 1, false},
      {"touching", {0, 0, 0}, {1, 0, 0}, {10, 1, 0}, 1, true},
      {"direction of any length", {0, 0, 0}, {50, 0, 0}, {-10, 0.5f, 0}, 1, true},
      {"away from the origin", {5, 5, 5}, {0, 0, 1}, {5, 6.5f, -100}, 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LineHitsSphere(c.point, c.direction, c.centre, c.radius), c.hits) << c.what;
}

TEST(Vec3, NormalizeLengthAndFormat) {
  Vec3 v{3, 0, -4};
  EXPECT_EQ(v.Length(), 5.0f);
  v.Normalize();
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.z, -0.8f);
  EXPECT_FLOAT_EQ(v.Length(), 1.0f);

  Vec3 zero;
  zero.Normalize();
  EXPECT_EQ(zero.x, 0.0f) << "a zero vector stays zero, not NaN";
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);

  // Each component gets two decimals in a field at least five wide, so 1 becomes " 1.00" and
  // 123.456 rounds to 123.46.
  EXPECT_EQ(std::string(Vec3{1, -2.5f, 123.456f}.Format()), "( 1.00, -2.50, 123.46)");
}

// Three days of one scene at 60 frames a second with the fastest orbit: the
// angle stays within one turn and every frame's step still moves the camera.
TEST(WithinOneTurn, ALongOrbitKeepsItsSteps) {
  // Three days is 15,552,000 frames of 16/60 degrees, about 4.1 million degrees in all. Floats
  // that large lie 0.25 apart, so only wrapping every frame keeps each step its size.
  const float step = 16.0f / 60.0f;
  float angle = 0.0f;
  for (long frame = 0; frame < 3L * 24 * 3600 * 60; ++frame) angle = WithinOneTurn(angle + step);
  EXPECT_LT(std::fabs(angle), 360.0f);
  const float next = WithinOneTurn(angle + step);
  // Adding 360 before fmod keeps the difference positive when the step crosses the wrap point.
  EXPECT_NEAR(std::fmod(next - angle + 360.0f, 360.0f), step, 1e-3f);
  // The sign is kept: −725 wraps to −5, not 355.
  EXPECT_EQ(WithinOneTurn(-725.0f), -5.0f);
}

}  // namespace
