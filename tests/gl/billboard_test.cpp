// Billboards, the screen capture read back from the last frame, and the
// desktop fade that lays the capture over the window, on a real OpenGL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/objects/billboard_2d.h"
#include "app/objects/billboard_3d.h"
#include "app/objects/desktop_fade.h"
#include "app/objects/screen_capture.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/camera.h"
#include "app/render/texture_helpers.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "tests/support/gl_test_context.h"

namespace {

// Deletes the test's objects (and their textures) while its context is current.
struct RegistryCleanup {
  ~RegistryCleanup() { DeleteAll(); }
};

// Powers of two only while a test wants them, as on an old renderer.
struct PowerOfTwoTextures {
  explicit PowerOfTwoTextures(bool only) { LimitTextureSizesToPowersOfTwo(only); }
  ~PowerOfTwoTextures() { LimitTextureSizesToPowersOfTwo(false); }
};

// A frame clock that has counted one frame: captures read the last frame drawn.
void StartFrames() {
  g_frameClock = FrameClock();
  g_frameClock.Start();
  g_frameClock.Advance();
}

// A colour for every pixel of windows up to 4096 × 4096, different from all its
// neighbours.
void PatternAt(int x, int y, unsigned char* rgb) {
  rgb[0] = static_cast<unsigned char>(x & 255);
  rgb[1] = static_cast<unsigned char>(y & 255);
  rgb[2] = static_cast<unsigned char>(((x >> 8) << 4) | (y >> 8));
}

// Draws the pattern over the whole window into the given buffer, bottom row
// first.
void DrawPattern(int width, int height, GLenum buffer) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PatternAt(x, y, &pixels[(static_cast<std::size_t>(y) * width + x) * 3]);
  }
  GLint drawBuffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  glDrawBuffer(buffer);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRasterPos2i(0, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glDrawBuffer(static_cast<GLenum>(drawBuffer));
  glFinish();
}

std::vector<unsigned char> ReadWindow(int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return pixels;
}

GLuint WhiteTexture() {
  std::vector<unsigned char> white(32 * 32 * 3, 255);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 32, 32, 0, GL_RGB, GL_UNSIGNED_BYTE, white.data());
  return texture;
}

struct Box {
  int left = 0, bottom = 0, right = 0, top = 0;  // right and top exclusive
  int count = 0;                                 // lit pixels
};

// The lit pixels of a black window: how many, and the box around them.
Box LitPixels(const std::vector<unsigned char>& pixels, int width, int height) {
  Box box{width, height, 0, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      ++box.count;
      box.left = std::min(box.left, x);
      box.bottom = std::min(box.bottom, y);
      box.right = std::max(box.right, x + 1);
      box.top = std::max(box.top, y + 1);
    }
  }
  return box;
}

TEST(Billboard2dTest, CoversItsAspectInPixelsAndHidesAtAlphaOrXZero) {
  constexpr int kWidth = 800, kHeight = 600;
  GlTestContext context(kWidth, kHeight);
  if (!context.Ready()) GTEST_SKIP() << context.Problem();
  RegistryCleanup cleanup;
  SetDrawingSize(kWidth, kHeight);
  CBillboard2d* billboard = new CBillboard2d();
  billboard->m_texture = WhiteTexture();
  billboard->m_size = 0.1f;
  billboard->m_aspectWidth = 32;
  billboard->m_aspectHeight = 32;

  const struct {
    const char* what;
    float x, y, alpha;
    int count;
    Box box;
  } cases[] = {
      // 0.1 of 800 pixels wide, as high in pixels; y counts from the top.
      {"square, left half, upper half", 0.25f, 0.25f, 1.0f, 6400, {160, 410, 240, 490, 6400}},
      {"alpha 0", 0.25f, 0.25f, 0.0f, 0, {}},
      {"x exactly 0", 0.0f, 0.5f, 1.0f, 0, {}},
  };
  for (const auto& c : cases) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    billboard->m_position.Set(c.x, c.y, 0.0f);
    billboard->m_color.Set(1.0f, 1.0f, 1.0f, c.alpha);
    SetOverlayProjection();
    billboard->DrawOverlay();
    const Box box = LitPixels(ReadWindow(kWidth, kHeight), kWidth, kHeight);
    ASSERT_EQ(box.count, c.count) << c.what;
    if (c.count == 0) continue;
    EXPECT_EQ(box.left, c.box.left) << c.what;
    EXPECT_EQ(box.bottom, c.box.bottom) << c.what;
    EXPECT_EQ(box.right, c.box.right) << c.what;
    EXPECT_EQ(box.top, c.box.top) << c.what;
  }
}

TEST(Billboard3dTest, OutsideTheViewDrawsNothing) {
  constexpr int kSize = 64;
  GlTestContext context(kSize, kSize);
  if (!context.Ready()) GTEST_SKIP() << context.Problem();
  RegistryCleanup cleanup;
  SetDrawingSize(kSize, kSize);
  g_camera = CCamera();
  g_camera.fovX = 90.0f;
  g_camera.nearClip = 1.0f;
  g_camera.farClip = 1000.0f;
  CBillboard3d* billboard = new CBillboard3d();
  billboard->m_texture = WhiteTexture();
  billboard->m_size = 10.0f;

  const struct {
    const char* what;
    Vec3 position;
    bool drawn;
  } cases[] = {
      {"ahead", {0.0f, 0.0f, -100.0f}, true},
      {"behind the camera", {0.0f, 0.0f, 100.0f}, false},
      {"far to the left", {-500.0f, 0.0f, -100.0f}, false},
      {"far above", {0.0f, 500.0f, -100.0f}, false},
  };
  for (const auto& c : cases) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ApplyCamera();  // turns depth testing on
    billboard->m_position = c.position;
    ResetTextureCounters();
    billboard->Draw();
    const Box box = LitPixels(ReadWindow(kSize, kSize), kSize, kSize);
    EXPECT_EQ(box.count > 0, c.drawn) << c.what;
    // A culled billboard does not even bind its texture.
    EXPECT_EQ(TexturesBound(), c.drawn ? 1 : 0) << c.what;
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.what;
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.what;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << c.what;
  }
}

TEST(ScreenCaptureTest, LastFrameRowsDoNotShearAndAFailedCaptureKeepsThePicture) {
  // 801 × 3 = 2403 bytes a row: the frame's rows are padded, the texture's not.
  // The drawable is larger, for a window that grows after the capture is made.
  constexpr int kWidth = 801, kHeight = 61, kGrownWidth = 1101, kGrownHeight = 101;
  GlTestContext context(kGrownWidth, kGrownHeight);
  if (!context.Ready()) GTEST_SKIP() << context.Problem();
  SetDrawingSize(kWidth, kHeight);
  StartFrames();
  DrawPattern(kGrownWidth, kGrownHeight, GL_BACK);

  PowerOfTwoTextures textures(true);  // room beyond the picture, to stay black
  CScreenCapture capture;
  ASSERT_EQ(capture.m_textureWidth, 1024);
  ASSERT_EQ(capture.m_textureHeight, 64);
  const std::size_t textureBytes = static_cast<std::size_t>(capture.m_textureWidth) * capture.m_textureHeight * 3;
  // The window's picture upright in the lower left corner, the rest untouched
  // (black).
  auto expectPicture = [&](const char* when) {
    const std::vector<unsigned char> texture = ReadTextureRgb(capture.m_texture);
    ASSERT_EQ(texture.size(), textureBytes) << when;
    int wrong = 0;
    for (int y = 0; y < capture.m_textureHeight; ++y) {
      for (int x = 0; x < capture.m_textureWidth; ++x) {
        unsigned char expected[3] = {0, 0, 0};
        if (x < kWidth && y < kHeight) PatternAt(x, y, expected);
        const unsigned char* got = &texture[(static_cast<std::size_t>(y) * 1024 + x) * 3];
        if (std::memcmp(got, expected, 3) != 0 && ++wrong <= 3)
          ADD_FAILURE() << when << ": texture pixel (" << x << ", " << y << ") is " << int(got[0]) << ","
                        << int(got[1]) << "," << int(got[2]);
      }
    }
    EXPECT_EQ(wrong, 0) << when;
  };

  GLint readBefore = 0;
  glGetIntegerv(GL_READ_BUFFER, &readBefore);
  capture.CaptureScreen();
  expectPicture("last frame");
  GLint readAfter = 0;
  glGetIntegerv(GL_READ_BUFFER, &readAfter);
  EXPECT_EQ(readAfter, readBefore);

  // A window grown after the texture was made is captured over the area it
  // holds.
  const std::vector<unsigned char> black(textureBytes, 0);
  glBindTexture(GL_TEXTURE_2D, capture.m_texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, capture.m_textureWidth, capture.m_textureHeight, GL_RGB,
                  GL_UNSIGNED_BYTE, black.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  SetDrawingSize(kGrownWidth, kGrownHeight);
  capture.CaptureScreen();
  expectPicture("window grown");
  SetDrawingSize(kWidth, kHeight);

  // Before the first frame the picture comes from the desktop; without a
  // window to read it for, the previous picture stays.
  g_frameClock = FrameClock();
  platform::HostWindow* const window = g_shell.glWindow;
  g_shell.glWindow = nullptr;
  capture.CaptureScreen();
  expectPicture("failed capture");

  // A capture that never succeeded shows black, not an untextured quad.
  CScreenCapture neverCaptured;
  neverCaptured.CaptureScreen();
  g_shell.glWindow = window;
  EXPECT_EQ(ReadTextureRgb(neverCaptured.m_texture), black);
}

TEST(DesktopFadeTest, CaptureCoversTheWindowExactly) {
  constexpr int kWidth = 1280, kHeight = 1024;
  GlTestContext context(kWidth, kHeight);
  if (!context.Ready()) GTEST_SKIP() << context.Problem();
  ASSERT_TRUE(AnyTextureSizeAllowed());
  const struct {
    bool powersOfTwoOnly;
    int textureWidth, textureHeight;
    float billboardSize;
  } cases[] = {{true, 2048, 1024, 1.6f}, {false, kWidth, kHeight, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.powersOfTwoOnly ? "texture of powers of two" : "texture of the window's size");
    PowerOfTwoTextures textures(c.powersOfTwoOnly);
    RegistryCleanup cleanup;
    SetDrawingSize(kWidth, kHeight);
    StartFrames();
    DrawPattern(kWidth, kHeight, GL_BACK);

    CDesktopFade* fade = new CDesktopFade();
    EXPECT_EQ(fade->m_kind, kKindDesktopFade);
    EXPECT_EQ(fade->m_capture.m_textureWidth, c.textureWidth);
    EXPECT_EQ(fade->m_capture.m_textureHeight, c.textureHeight);
    CBillboard2d* billboard = fade->m_billboard;
    ASSERT_NE(billboard, nullptr);
    EXPECT_FLOAT_EQ(billboard->m_size, c.billboardSize);
    EXPECT_STREQ(billboard->Name(), "Desktop Fade Billboard");
    EXPECT_EQ(billboard->m_texture, fade->m_capture.m_texture);
    // Only the fade draws its billboard.
    EXPECT_FALSE(billboard->m_visible);

    // Drawn over a black window, the picture returns pixel for pixel: the
    // quad's left and bottom edges lie on the window's, and each pixel shows
    // its own texel, not a neighbour's.
    context.Fill(0, 0, kWidth, kHeight, 0, 0, 0);
    SetOverlayProjection();
    fade->DrawOverlay();
    const std::vector<unsigned char> shown = ReadWindow(kWidth, kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        unsigned char expected[3];
        PatternAt(x, y, expected);
        const unsigned char* got = &shown[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        if (std::memcmp(got, expected, 3) != 0 && ++wrong <= 3)
          ADD_FAILURE() << "window pixel (" << x << ", " << y << ") shows " << int(got[0]) << "," << int(got[1])
                        << "," << int(got[2]);
      }
    }
    EXPECT_EQ(wrong, 0);

    // A fade that has ended draws nothing.
    fade->SetEnabled(false);
    context.Fill(0, 0, kWidth, kHeight, 0, 0, 0);
    fade->DrawOverlay();
    EXPECT_EQ(LitPixels(ReadWindow(kWidth, kHeight), kWidth, kHeight).count, 0);
  }
}

TEST(DesktopFadeTest, AlphaFallsInRealTimeAndAZeroDurationEndsAtOnce) {
  GlTestContext context(64, 48);
  if (!context.Ready()) GTEST_SKIP() << context.Problem();
  RegistryCleanup cleanup;
  SetDrawingSize(64, 48);
  CDesktopFade* fade = new CDesktopFade();

  // Paused animation: the crossfade still runs on real time.
  StartFrames();
  g_frameClock.SetTimeFactor(0.0);
  while (g_frameClock.RealFrameTime() <= 0.0) g_frameClock.Advance();
  // A fade four frames long loses a quarter in this frame.
  const float duration = static_cast<float>(g_frameClock.RealFrameTime() * 4.0);
  fade->StartFade(duration);
  EXPECT_TRUE(fade->m_enabled);
  EXPECT_EQ(fade->m_alpha, 1.0f);
  fade->Update();
  EXPECT_NEAR(fade->m_alpha, 0.75f, 1e-5f);
  EXPECT_EQ(fade->m_billboard->m_color.a, fade->m_alpha);
  EXPECT_TRUE(fade->m_enabled);

  // Longer than the fade: alpha stops at 0 and the fade switches itself off.
  fade->StartFade(1e-9f);
  fade->Update();
  EXPECT_EQ(fade->m_alpha, 0.0f);
  EXPECT_FALSE(fade->m_enabled);
  EXPECT_EQ(fade->m_billboard->m_color.a, 0.0f);

  // A zero duration ends in the first update, even one that took no time.
  g_frameClock = FrameClock();
  ASSERT_EQ(g_frameClock.RealFrameTime(), 0.0);
  fade->StartFade(0.0f);
  fade->Update();
  EXPECT_EQ(fade->m_alpha, 0.0f);
  EXPECT_FALSE(fade->m_enabled);
  EXPECT_EQ(fade->m_billboard->m_color.a, 0.0f);
}

TEST(DesktopFadeTest, CaptureNeedsATextureHoldingTheWindow) {
  const struct {
    int maxTextureSize, width, height;
    bool possible;
  } cases[] = {
      {1024, 1600, 1200, false}, {2048, 1600, 1200, true}, {2048, 1280, 1024, true},
      {1024, 1024, 768, true},   {1024, 800, 1025, false}, {512, 640, 480, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CanCaptureScreenFor(c.maxTextureSize, c.width, c.height), c.possible)
        << c.width << " x " << c.height << " with textures up to " << c.maxTextureSize;
  }
}

}  // namespace
