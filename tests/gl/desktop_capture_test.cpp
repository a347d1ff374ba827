// The desktop under the saver's window, read from the root window of an X
// server of the test's own before the window is mapped: the platform read at
// several depths and positions, and the desktop fade's first capture.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/objects/desktop_fade.h"
#include "app/objects/smart_object_registry.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "platform/desktop_capture.h"
#include "platform/linux/host_window_internal.h"
#include "platform/linux/x_display.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/private_x_server.h"

namespace {

constexpr int kScreenWidth = 1280;  // the private server's screen
constexpr int kScreenHeight = 720;

// The desktop's colour at every point of the screen, different from its
// neighbours.
void DesktopAt(int x, int y, unsigned char* rgb) {
  rgb[0] = static_cast<unsigned char>((x * 7) & 255);
  rgb[1] = static_cast<unsigned char>((y * 3) & 255);
  rgb[2] = static_cast<unsigned char>((x + y) & 255);
}

int MaskBits(unsigned long mask) { return __builtin_popcountl(mask); }

unsigned long PixelFor(const Visual* visual, const unsigned char* rgb) {
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  unsigned long pixel = 0;
  for (int i = 0; i < 3; ++i) {
    const int bits = MaskBits(masks[i]);
    pixel |= (static_cast<unsigned long>(rgb[i]) >> (8 - bits)) << __builtin_ctzl(masks[i]);
  }
  return pixel;
}

// Paints the desktop pattern as the root window's background, on a connection
// of its own that stays open (the background pixmap lives with it).
class PaintedDesktop {
 public:
  PaintedDesktop() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    const int depth = DefaultDepth(display_, screen);
    XImage* image = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, kScreenWidth,
                                 kScreenHeight, 32, 0);
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * kScreenHeight));
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        unsigned char rgb[3];
        DesktopAt(x, y, rgb);
        XPutPixel(image, x, y, PixelFor(visual, rgb));
      }
    }
    const Window root = DefaultRootWindow(display_);
    const Pixmap pixmap = XCreatePixmap(display_, root, kScreenWidth, kScreenHeight, static_cast<unsigned>(depth));
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XPutImage(display_, pixmap, gc, image, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    XFreeGC(display_, gc);
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(display_, root, pixmap);
    XClearWindow(display_, root);
    XSync(display_, False);
    visual_ = visual;
  }
  ~PaintedDesktop() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  bool Ready() const { return display_ != nullptr; }
  Display* display() const { return display_; }
  // Bits of each channel the visual keeps, as a mask on an 8-bit value.
  unsigned char KeptBits(int channel) const {
    const unsigned long masks[3] = {visual_->red_mask, visual_->green_mask, visual_->blue_mask};
    return static_cast<unsigned char>(0xFF00 >> MaskBits(masks[channel]));
  }
  // An unmapped window: a top-level one, or one inside an unmapped parent.
  Window CreateWindow(int x, int y, int width, int height, Window parent = 0) {
    if (parent == 0) parent = DefaultRootWindow(display_);
    const Window window = XCreateSimpleWindow(display_, parent, x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XSync(display_, False);
    return window;
  }

 private:
  Display* display_ = nullptr;
  Visual* visual_ = nullptr;
};

// Compares a captured bottom-up BGR picture of the area at (left, top) with
// the desktop; outside the screen the picture must be black.
int CountWrongPixels(const std::vector<unsigned char>& picture, int left, int top, int width, int height,
                     const PaintedDesktop& desktop, const char* what) {
  const int rowBytes = (width * 3 + 3) & ~3;
  int wrong = 0;
  for (int row = 0; row < height; ++row) {
    const int y = top + height - 1 - row;
    for (int column = 0; column < width; ++column) {
      const int x = left + column;
      unsigned char rgb[3] = {0, 0, 0};
      const bool onScreen = x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
      if (onScreen) DesktopAt(x, y, rgb);
      const unsigned char* bgr = &picture[static_cast<std::size_t>(row) * rowBytes + column * 3];
      bool same = true;
      for (int i = 0; i < 3; ++i) {
        const unsigned char kept = onScreen ? desktop.KeptBits(i) : 0xFF;
        same = same && (bgr[2 - i] & kept) == (rgb[i] & kept);
      }
      if (!same && ++wrong <= 3)
        ADD_FAILURE() << what << ": screen pixel (" << x << ", " << y << ") captured as rgb " << int(bgr[2]) << ","
                      << int(bgr[1]) << "," << int(bgr[0]);
    }
  }
  return wrong;
}

TEST(DesktopCaptureTest, ReadsTheRootOverTheWindowsScreenArea) {
  for (int depth : {24, 16}) {
    PrivateXServer server;
    if (!server.Start(depth)) GTEST_SKIP() << server.Problem();
    platform::CloseSharedDisplay();  // the next use connects to this server
    PaintedDesktop desktop;
    ASSERT_TRUE(desktop.Ready());

    const Window parent = desktop.CreateWindow(200, 100, 300, 200);
    const struct {
      const char* what;
      Window parent;
      int x, y;           // in the parent
      int left, top;      // on the screen
      int width, height;  // 37 × 3 bytes a row: padded
    } cases[] = {
        {"top level", 0, 100, 50, 100, 50, 37, 20},
        {"inside another window", parent, 5, 7, 205, 107, 37, 20},
        {"over the bottom right corner", 0, kScreenWidth - 10, kScreenHeight - 5, kScreenWidth - 10,
         kScreenHeight - 5, 37, 20},
        {"over the top left corner", 0, -8, -3, -8, -3, 37, 20},
    };
    for (const auto& c : cases) {
      const std::string what = std::string(c.what) + ", depth " + std::to_string(depth);
      platform::HostWindow window;
      window.xid = desktop.CreateWindow(c.x, c.y, c.width, c.height, c.parent);
      const int rowBytes = (c.width * 3 + 3) & ~3;
      std::vector<unsigned char> picture(static_cast<std::size_t>(rowBytes) * c.height, 0xAB);
      ASSERT_TRUE(platform::CaptureDesktopArea(&window, c.width, c.height, picture.data())) << what;
      EXPECT_EQ(CountWrongPixels(picture, c.left, c.top, c.width, c.height, desktop, what.c_str()), 0) << what;
    }

    // A window that has gone gives no picture, and does not end the program.
    platform::HostWindow gone;
    gone.xid = desktop.CreateWindow(10, 10, 8, 8);
    XDestroyWindow(desktop.display(), gone.xid);
    XSync(desktop.display(), False);
    std::vector<unsigned char> picture(8 * 3 * 8);
    EXPECT_FALSE(platform::CaptureDesktopArea(&gone, 8, 8, picture.data()));
    platform::CloseSharedDisplay();
  }
}

// The scene is set up before the saver's window is shown: the fade's first
// capture is the desktop the window is about to cover; once frames are drawn,
// a new scene's capture is the last frame.
TEST(DesktopCaptureTest, FirstFadeShowsTheDesktopLaterOnesTheLastFrame) {
  constexpr int kWidth = 64, kHeight = 48, kLeft = 100, kTop = 50;
  PrivateXServer server;
  if (!server.Start()) GTEST_SKIP() << server.Problem();
  platform::CloseSharedDisplay();
  PaintedDesktop desktop;
  ASSERT_TRUE(desktop.Ready());
  GlTestContext context(kWidth, kHeight);
  if (!context.Ready()) GTEST_SKIP() << context.Problem();

  platform::HostWindow window;
  window.xid = desktop.CreateWindow(kLeft, kTop, kWidth, kHeight);
  g_shell.glWindow = &window;
  SetDrawingSize(kWidth, kHeight);
  g_frameClock = FrameClock();
  g_frameClock.Start();

  CDesktopFade* fade = new CDesktopFade();
  fade->StartFade(10.0f);
  std::vector<unsigned char> texture = ReadTextureRgb(fade->m_capture.m_texture);
  const int textureWidth = fade->m_capture.m_textureWidth;
  int wrong = 0;
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char expected[3];
      DesktopAt(kLeft + x, kTop + kHeight - 1 - row, expected);
      if (std::memcmp(&texture[0] + (static_cast<std::size_t>(row) * textureWidth + x) * 3, expected, 3) != 0) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "texture pixels that are not the desktop under the window";

  g_frameClock.Advance();
  // The last frame drawn is in the back buffer, not yet shown.
  context.Fill(0, 0, kWidth, kHeight, 10, 200, 30);
  context.Finish();
  fade->TakePicture();
  fade->StartFade(3.0f);
  texture = ReadTextureRgb(fade->m_capture.m_texture);
  const unsigned char lastFrame[3] = {10, 200, 30};
  EXPECT_EQ(std::memcmp(&texture[0], lastFrame, 3), 0);
  EXPECT_EQ(std::memcmp(&texture[0] + (static_cast<std::size_t>(kHeight - 1) * textureWidth + kWidth - 1) * 3,
                        lastFrame, 3),
            0);

  DeleteAll();
  g_shell.glWindow = nullptr;
  platform::CloseSharedDisplay();
}

}  // namespace
