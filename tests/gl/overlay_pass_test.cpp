// The overlay pass on a real OpenGL context: the frame-time histogram, and the
// product name alone in the preview.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings/settings_catalogue.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "app/text/bitmap_font.h"
#include "app/text/frame_time_history.h"
#include "app/text/overlay_pass.h"
#include "platform/resource_library.h"
#include "tests/support/gl_test_context.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

class OverlayPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
    SetDrawingSize(kWidth, kHeight);
    glViewport(0, 0, kWidth, kHeight);
    context_.Fill(0, 0, kWidth, kHeight, 0, 0, 0);
  }
  // Lit pixels of the window, bottom row first.
  std::vector<bool> Lit() {
    context_.Finish();
    std::vector<unsigned char> red(static_cast<size_t>(kWidth) * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RED, GL_UNSIGNED_BYTE, red.data());
    std::vector<bool> lit(red.size());
    for (size_t i = 0; i < red.size(); ++i) lit[i] = red[i] > 128;
    return lit;
  }
  GlTestContext context_{kWidth, kHeight};
};

// Lines for the samples of the current sweep, one per column, a second to the
// window's height, over guides at 0, 0.1 and 0.2 seconds; nothing else
// without a font.
TEST_F(OverlayPassTest, HistogramDrawsTheCurrentSweepFromTheLeft) {
  ShowFramerateHistogram.Set(1);
  SetFrameTimeHistoryLength(kWidth);
  for (int i = 0; i < 30; ++i) RecordFrameTime(0.5);
  DrawOverlayPass();
  std::vector<bool> lit = Lit();
  auto columnHeight = [&](int x) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) n += lit[static_cast<size_t>(y) * kWidth + x];
    return n;
  };
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(columnHeight(x), x < 30 ? 50 : 3) << "column " << x;
  for (int y : {0, 10, 20}) {
    int across = 0;
    for (int x = 0; x < kWidth; ++x) across += lit[static_cast<size_t>(y) * kWidth + x];
    EXPECT_EQ(across, kWidth) << "guide at row " << y;
  }

  // Once the sweep wraps, the graph starts again at the left edge.
  context_.Fill(0, 0, kWidth, kHeight, 0, 0, 0);
  for (int i = 30; i < kWidth + 5; ++i) RecordFrameTime(0.5);
  DrawOverlayPass();
  lit = Lit();
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(columnHeight(x), x < 5 ? 50 : 3) << "column " << x;
  ShowFramerateHistogram.Set(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In the preview, the product name alone, centred both ways, whatever else the
// settings switch on.
TEST_F(OverlayPassTest, PreviewDrawsOnlyTheCentredProductName) {
  const char* bin = std::getenv("SKYLOOM_BIN");
  ASSERT_NE(bin, nullptr);
  platform::ResourceLibrary library;
  ASSERT_TRUE(library.Load(std::string(bin) + "/skyloom.so")) << library.LastError();
  CreateBitmapFont(library, 142, 8);
  ShowFramerateHistogram.Set(1);
  ShowHelp.Set(1);
  ShowTime.Set(1);
  ShowFramerate.Set(1);
  g_shell.preview = true;
  DrawOverlayPass();
  g_shell.preview = false;
  ShowFramerateHistogram.Set(0);
  ShowHelp.Set(0);
  ShowTime.Set(0);
  ShowFramerate.Set(0);
  DestroyBitmapFont();
  const std::vector<bool> lit = Lit();
  // "Skyloom": 56 pixels from x = 72; the 16-pixel line centred on y = 50.
  int inside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inName = x >= 72 && x < 128 && y >= 42 && y < 58;
      (inName ? inside : outside) += lit[static_cast<size_t>(y) * kWidth + x];
    }
  EXPECT_GT(inside, 60);
  EXPECT_EQ(outside, 0);
}

// The frame rate on the first line and the long-sample rate on the second, each
// right-aligned with a margin of a quarter of its width; with vertical sync off
// the long-sample rate shows even when it is not asked for. Before the first
// second both read 0.
TEST_F(OverlayPassTest, RatesStandRightAlignedAtTheTop) {
  const char* bin = std::getenv("SKYLOOM_BIN");
  ASSERT_NE(bin, nullptr);
  platform::ResourceLibrary library;
  ASSERT_TRUE(library.Load(std::string(bin) + "/skyloom.so")) << library.LastError();
  CreateBitmapFont(library, 142, 8);
  ShowFramerate.Set(1);
  VsyncEnabled.Set(0);
  g_shell.preview = false;
  DrawOverlayPass();
  ShowFramerate.Set(0);
  VsyncEnabled.Set(1);
  DestroyBitmapFont();
  const std::vector<bool> lit = Lit();
  // "0": 8 pixels from x = 1 − 1.25 × 8/200 of the width, that is 190; lines
  // centred 16 and 32 pixels below the top.
  int inside[2] = {0, 0}, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!lit[static_cast<size_t>(y) * kWidth + x]) continue;
      const int fromTop = kHeight - 1 - y;
      if (x >= 190 && x < 198 && fromTop >= 8 && fromTop < 24) {
        ++inside[0];
      } else if (x >= 190 && x < 198 && fromTop >= 24 && fromTop < 40) {
        ++inside[1];
      } else {
        ++outside;
      }
    }
  EXPECT_GT(inside[0], 10);
  EXPECT_GT(inside[1], 10);
  EXPECT_EQ(outside, 0);
}

}  // namespace
