// The bitmap font with the program's own font picture from the resource library,
// on a real OpenGL context: measures, where the glyphs land, how sharp they are,
// the sub-pixel brightening, and drawing without a font.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render/texture_helpers.h"
#include "app/shell/screen_metrics.h"
#include "app/text/bitmap_font.h"
#include "common/jpeg_decoder.h"
#include "platform/resource_library.h"
#include "tests/support/gl_test_context.h"

namespace {

constexpr int kFontPicture = 142;
constexpr int kWidth = 801;
constexpr int kHeight = 64;

class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
    const char* bin = std::getenv("SKYLOOM_BIN");
    ASSERT_NE(bin, nullptr);
    ASSERT_TRUE(library_.Load(std::string(bin) + "/skyloom.so")) << library_.LastError();
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(library_.Find("JPG", kFontPicture, &bytes, &size));
    unsigned char* pixels = DecodeJpegFromMemory(bytes, size, &pictureWidth_, &pictureHeight_, JpegDecodeHooks());
    ASSERT_NE(pixels, nullptr);
    picture_.assign(pixels, pixels + BitmapStride(pictureWidth_) * pictureHeight_);
    std::free(pixels);

    SetDrawingSize(kWidth, kHeight);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    CreateBitmapFont(library_, kFontPicture, 8);
  }
  void TearDown() override { DestroyBitmapFont(); }

  // Red channel of the window, bottom row first.
  std::vector<unsigned char> ReadRed() {
    context_.Finish();
    std::vector<unsigned char> red(static_cast<size_t>(kWidth) * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RED, GL_UNSIGNED_BYTE, red.data());
    return red;
  }
  void Clear() { context_.Fill(0, 0, kWidth, kHeight, 0, 0, 0); }

  // Red texel (i, j) of the cell of `code`, i from the left, j from the bottom.
  int Texel(unsigned char code, int i, int j) const {
    const int row = pictureHeight_ - 16 * (code / 16 + 1) + j;
    return picture_[BitmapStride(pictureWidth_) * row + 3 * (16 * (code % 16) + i)];
  }

  GlTestContext context_{kWidth, kHeight};
  platform::ResourceLibrary library_;
  std::vector<unsigned char> picture_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
};

TEST_F(BitmapFontTest, MeasuresFollowTheWindowSize) {
  EXPECT_EQ(pictureWidth_, 256);
  EXPECT_EQ(pictureHeight_, 256);
  const struct {
    int width, height;
    const char* text;
    float textWidth, lineHeight;
  } cases[] = {
      {800, 600, "ab", 0.02f, 16.0f / 600},
      {800, 600, "", 0.0f, 16.0f / 600},
      {1920, 1080, "Frames \xb0", 64.0f / 1920, 16.0f / 1080},  // codes above 127 count alike
  };
  for (const auto& c : cases) {
    SetDrawingSize(c.width, c.height);
    EXPECT_FLOAT_EQ(TextWidth(c.text), c.textWidth) << c.text;
    EXPECT_FLOAT_EQ(LineHeight(), c.lineHeight);
  }
}

// With snap every window pixel of the cell shows exactly one texel of the glyph,
// so the drawn text is the font picture itself, in the right place.
TEST_F(BitmapFontTest, SnappedTextIsThePictureCopiedToWholePixels) {
  const std::string text = "Sky{7}";
  const struct {
    const char* what;
    bool centred;
    float y;
    int cellLeft, cellBottom;
  } cases[] = {
      // 801 × 0.5 − 4 = 396.5 rounds to 397; the glyphs start at 401.
      {"at x = 0.5", false, 0.5f, 397, 24},
      // 0.5 − 24/801 of the width: 400.5 − 24 − 4 = 372.5 rounds to 373.
      {"centred", true, 0.25f, 373, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    ResetTextureCounters();
    if (c.centred) {
      DrawCenteredText(c.y, text.c_str(), true, 1, 1, 1, 1);
    } else {
      DrawOverlayText(0.5f, c.y, text.c_str(), true, 1, 1, 1, 1);
    }
    EXPECT_EQ(TexturesBound(), 1);
    const std::vector<unsigned char> red = ReadRed();
    int litOutside = 0, wrong = 0, lit = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int value = red[static_cast<size_t>(y) * kWidth + x];
        const int j = y - c.cellBottom;
        const int column = x - c.cellLeft;
        const bool inside = j >= 0 && j < 16 && column >= 0 && column < 8 * static_cast<int>(text.size()) + 8;
        if (!inside) {
          litOutside += value > 0;
          continue;
        }
        // Each pixel belongs to the last glyph drawn over it; neighbouring cells
        // overlap by 8 columns, and their surroundings are black, so the sum of
        // both texels is what additive drawing leaves.
        int expected = 0;
        for (size_t k = 0; k < text.size(); ++k) {
          const int i = column - 8 * static_cast<int>(k);
          if (i >= 0 && i < 16) expected += Texel(static_cast<unsigned char>(text[k]), i, j);
        }
        expected = std::min(expected, 255);
        lit += value > 64;
        wrong += std::abs(value - expected) > 2;
      }
    }
    EXPECT_EQ(litOutside, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 40) << "the text is visible";
  }

  // Drawing leaves blending and texturing off, the projection as it was and the
  // modelview matrix selected.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  GLint mode = 0, depth = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without snap the colour is scaled by 0.75 on whole pixels up to 1.125 at half
// pixels both ways; blurring spreads the glyph without changing its total.
TEST_F(BitmapFontTest, FractionalPositionsBrightenBySubPixelOffset) {
  const char* text = "WMW";
  const struct {
    float dx, dy, k;
  } cases[] = {{0.0f, 0.0f, 0.75f}, {0.5f, 0.0f, 0.9375f}, {0.25f, 0.5f, 1.03125f}, {0.5f, 0.5f, 1.125f}};
  // 801 pixels: x = (104 + 4 + dx) / 801 puts the cell at 104 + dx; y from the top.
  double glyphTotal = 0;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) glyphTotal += Texel(static_cast<unsigned char>(text[k]), i, j);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
    Clear();
    const float x = (108.0f + c.dx) / kWidth;
    const float y = 1.0f - (32.0f + c.dy) / kHeight;
    DrawOverlayText(x, y, text, false, 0.5f, 0.5f, 0.5f, 1.0f);
    double total = 0;
    for (unsigned char v : ReadRed()) total += v;
    EXPECT_NEAR(total / (glyphTotal * 0.5), c.k, 0.02);
  }
}

TEST_F(BitmapFontTest, WithoutAFontNothingIsDrawn) {
  const struct {
    const char* what;
    bool loadable;
  } cases[] = {{"destroyed font", true}, {"font picture missing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyBitmapFont();
    if (!c.loadable) {
      platform::ResourceLibrary notLoaded;
      CreateBitmapFont(notLoaded, kFontPicture, 8);
    }
    Clear();
    ResetTextureCounters();
    DrawOverlayText(0.1f, 0.5f, "Nothing to see", true, 1, 1, 1, 1);
    EXPECT_EQ(TexturesBound(), 0);
    int lit = 0;
    for (unsigned char v : ReadRed()) lit += v > 0;
    EXPECT_EQ(lit, 0);
  }
}

}  // namespace
