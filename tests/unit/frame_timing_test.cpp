// The frame clock's rules and the frame-blending fade.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/render/texture_helpers.h"
#include "app/shell/frame_clock.h"
#include "app/shell/opengl_window.h"

namespace {

// Every expected value equals frames × 1000 / milliseconds with the fraction dropped: 29 × 1000 /
// 1500 = 19.33 gives 19. Zero milliseconds gives 0.
TEST(FrameClock, LongSampleRateTruncates) {
  EXPECT_EQ(LongSampleRate(30, 1500), 20);
  EXPECT_EQ(LongSampleRate(29, 1500), 19);
  EXPECT_EQ(LongSampleRate(5, 0), 0) << "no millisecond has passed";
  EXPECT_EQ(LongSampleRate(100000, 1), 100000000);
}

TEST(FrameClock, PausedAnimationStandsStillWhileRealTimeGoesOn) {
  FrameClock clock;
  clock.Start();
  const double startClock = clock.AnimationClock();
  // A time factor of 0 freezes the animation time, while frame counting and real time go on.
  clock.SetTimeFactor(0.0);
  EXPECT_TRUE(clock.TimeFactorChanged());
  for (int i = 0; i < 3; ++i) clock.Advance();
  EXPECT_EQ(clock.AnimationFrameTime(), 0.0);
  EXPECT_EQ(clock.AnimationClock(), startClock);
  EXPECT_GT(clock.SecondsSinceStart(), 0.0);
  EXPECT_EQ(clock.TotalFrames(), 3u);
  EXPECT_EQ(clock.FrameRate(), 0.0) << "no full second has passed";
  clock.SetTimeFactor(1.0);
  clock.Advance();
  EXPECT_EQ(clock.AnimationFrameTime(), clock.RealFrameTime());
}

// Each second's rate counts that second's frames over its own length: after the
// first second as in it. Three windows of real time, with the frames of each
// counted here; a window lasts from one second to one second and a frame.
TEST(FrameClock, EverySecondsRateCountsOnlyThatSecondsFrames) {
  FrameClock clock;
  clock.Start();
  int windows = 0, frames = 0;
  double longestFrame = 0.0, rate = clock.FrameRate();
  while (windows < 3) {
    usleep(2000);  // a frame's work
    clock.Advance();
    ++frames;
    longestFrame = std::max(longestFrame, clock.RealFrameTime());
    // FrameRate only changes when a window closes, so each change marks the end of one window and
    // the frames counted since the last one.
    if (clock.FrameRate() == rate) continue;
    rate = clock.FrameRate();
    ++windows;
    SCOPED_TRACE(windows);
    // A window lasts between one second and one second plus its longest frame. With 400 frames and
    // a 0.003 s longest frame, the rate must lie between about 398.8 and 400.
    EXPECT_LE(rate, frames / 1.0);
    EXPECT_GE(rate, frames / (1.0 + longestFrame));
    frames = 0;
    longestFrame = 0.0;
  }
}

TEST(FrameBlending, FadeAlphaFollowsTheFrameTime) {
  // Short frames all give the same 0.1, and a half-second frame gives full opacity.
  EXPECT_FLOAT_EQ(FrameBlendAlpha(0.01), 0.1f);
  EXPECT_FLOAT_EQ(FrameBlendAlpha(0.001), 0.1f);
  EXPECT_FLOAT_EQ(FrameBlendAlpha(0.1), 0.3003003f);
  EXPECT_FLOAT_EQ(FrameBlendAlpha(0.5), 1.0f);
}

// A preview caps the size at 256 and low detail at 512. A setting of 0 adds no cap, and the
// smallest cap that applies wins. For example, preview with setting 1000 gives 256.
TEST(TextureSizeCap, FollowsPreviewLowDetailAndTheSetting) {
  struct Case {
    bool preview, lowDetail;
    int setting, cap;
  } cases[] = {
      {false, false, 0, 0},   {true, false, 0, 256},   {false, true, 0, 512},  {true, true, 0, 256},
      {false, false, 300, 300}, {false, true, 1024, 512}, {true, false, 128, 128}, {true, false, 1000, 256},
  };
  for (const Case& c : cases) EXPECT_EQ(TextureSizeCapFor(c.preview, c.lowDetail, c.setting), c.cap);
}

TEST(TextureFormat, LowDetailPicksSmallerFormats) {
  // The detail level is global, so the test puts it back to full detail at the end for the tests
  // that follow.
  SetTextureDetail(false);
  EXPECT_EQ(TextureFormatFor(GL_RGB), GL_RGB);
  SetTextureDetail(true);
  EXPECT_EQ(TextureFormatFor(GL_RGB), GL_RGB5);
  EXPECT_EQ(TextureFormatFor(GL_RGBA), GL_RGBA4);
  EXPECT_EQ(TextureFormatFor(GL_ALPHA), GL_ALPHA4);
  EXPECT_EQ(TextureFormatFor(GL_LUMINANCE), GL_LUMINANCE4);
  EXPECT_EQ(TextureFormatFor(GL_INTENSITY), GL_INTENSITY);
  SetTextureDetail(false);
}

}  // namespace
