// The value animator that drives the camera.
#include <gtest/gtest.h>

#include <limits>

#include "app/render/smoothy.h"

namespace {

// Advances in frames of 1/16 s, a step that adds up without rounding.
void Play(CSmoothy& s, float seconds) {
  // 0.5 s plays 8 frames and 1 s plays 16.
  for (int frame = 0; frame < static_cast<int>(seconds * 16.0f); ++frame) s.Advance(0.0625f);
}

TEST(Smoothy, StartsAtZeroEasingInAndOut) {
  CSmoothy s;
  EXPECT_EQ(s.Current(), 0.0f);
  EXPECT_EQ(s.GetMode(), CSmoothy::kEaseInOut);
  EXPECT_EQ(s.Fraction(), 1.0f) << "no duration yet";
}

// Each case moves from 1700 to 500, a distance of 1200, over 2 s, so the checks fall at 0.5, 1 and
// 2 s; for easing in and out the quarter is (1 - cos(π/4)) / 2 ≈ 0.1464, and there-and-back
// reaches the target at half time and returns by the end.
TEST(Smoothy, ModesAtAQuarterHalfAndEnd) {
  const struct {
    int mode;
    float quarter, half, end;  // as fractions of the way from start to target
  } cases[] = {
      {CSmoothy::kLinear, 0.25f, 0.5f, 1.0f},
      {CSmoothy::kEaseInOut, 0.14644661f, 0.5f, 1.0f},
      {CSmoothy::kThereAndBack, 0.5f, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    CSmoothy s;
    s.SetMode(c.mode);
    s.SetCurrent(1700.0f);
    s.Start(500.0f, 2.0f);
    Play(s, 0.5f);
    EXPECT_NEAR(s.Current(), 1700.0f - 1200.0f * c.quarter, 0.01) << "mode " << c.mode;
    Play(s, 0.5f);
    EXPECT_NEAR(s.Current(), 1700.0f - 1200.0f * c.half, 0.01) << "mode " << c.mode;
    Play(s, 1.0f);
    EXPECT_NEAR(s.Current(), 1700.0f - 1200.0f * c.end, 0.01) << "mode " << c.mode;
    EXPECT_EQ(s.Fraction(), 1.0f);
    const float end = s.Current();
    Play(s, 1.0f);
    EXPECT_EQ(s.Current(), end) << "mode " << c.mode << ": nothing moves after the duration";
  }
}

// Linear from 0 to 10 over 1 s: the 5 s step counts as 0.1 s and gives 1, negative and NaN steps
// add nothing, and a real 0.1 s step reaches 2.
TEST(Smoothy, StepsAreClampedToATenthOfASecond) {
  CSmoothy s;
  s.SetMode(CSmoothy::kLinear);
  s.Start(10.0f, 1.0f);
  s.Advance(5.0f);  // a stall counts as 0.1 s
  EXPECT_FLOAT_EQ(s.Current(), 1.0f);
  s.Advance(-1.0f);  // time never runs backwards
  EXPECT_FLOAT_EQ(s.Current(), 1.0f);
  s.Advance(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(s.Current(), 1.0f) << "a NaN step counts as 0";
  s.Advance(0.1f);
  EXPECT_FLOAT_EQ(s.Current(), 2.0f);
}

// With a zero duration the target is never approached and the value stays at 42.
TEST(Smoothy, AZeroDurationNeverMoves) {
  CSmoothy s;
  s.SetCurrent(42.0f);
  s.Start(99.0f, 0.0f);
  Play(s, 2.0f);
  EXPECT_EQ(s.Current(), 42.0f);
}

// Half way, at 5, the new start heads for 0 from 5 over 1 s, so half of it gives 2.5.
TEST(Smoothy, RestartsFromWhereItIs) {
  CSmoothy s;
  s.SetMode(CSmoothy::kLinear);
  s.Start(10.0f, 1.0f);
  Play(s, 0.5f);
  s.Start(0.0f, 1.0f);  // a new scene turns back half way
  EXPECT_NEAR(s.Current(), 5.0f, 1e-4);
  Play(s, 0.5f);
  EXPECT_NEAR(s.Current(), 2.5f, 1e-4);
}

// Mode 3 is none of the three modes; SetMode and Start accept it, and only Advance stops the
// program.
TEST(SmoothyDeathTest, AnUnknownModeIsAnAssertionFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CSmoothy s;
  s.SetMode(3);
  s.Start(1.0f, 1.0f);
  EXPECT_EXIT(s.Advance(0.05f), ::testing::ExitedWithCode(1), "assertion failed in smoothy");
}

}  // namespace
