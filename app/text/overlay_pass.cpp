#include "app/text/overlay_pass.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "app/objects/smart_object_registry.h"
#include "app/render/camera.h"
#include "app/render/math_utils.h"
#include "app/render/render_switches.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/current_year.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "app/text/bitmap_font.h"
#include "app/text/clock_text.h"
#include "app/text/frame_time_history.h"
#include "common/product_info.h"
#include "platform/local_time.h"

namespace {

void DrawWhite(float x, float y, const char* text) { DrawOverlayText(x, y, text, true, 1.0f, 1.0f, 1.0f, 1.0f); }
void DrawCentredWhite(float y, const char* text) { DrawCenteredText(y, text, true, 1.0f, 1.0f, 1.0f, 1.0f); }

// The preview window is too small for anything but the product name, one word
// a line, the block centred vertically with a quarter line between the words.
void DrawPreviewName() {
  constexpr int kMaxWords = 20;
  char words[kMaxWords][200];
  int n = 0;
  const char* p = kProductInfo.productName;
  while (*p != '\0' && n < kMaxWords) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    size_t length = std::strcspn(p, " ");
    const size_t kept = length < sizeof words[0] - 1 ? length : sizeof words[0] - 1;
    std::memcpy(words[n], p, kept);
    words[n][kept] = '\0';
    ++n;
    p += length;
  }
  const float h = LineHeight();
  const float gap = h * 0.25f;
  const float top = 0.5f - (h * static_cast<float>(n) + static_cast<float>(n - 1) * gap) * 0.5f;
  const float y0 = h * 0.5f + top;
  for (int i = 0; i < n; ++i) DrawCentredWhite(y0 + static_cast<float>(i) * (h + gap), words[i]);
}

void DrawHelpHint() {
  const double seconds = g_frameClock.SecondsSinceStart();
  if (HelpDataShown.Get() == 0 && UCS.Get() <= 4 && seconds > 60.0 && seconds < 120.0)
    DrawCentredWhite(0.5f, "Please press the F1 key for useful Help information");
}

// A rate right-aligned with a margin of a quarter of its own width.
void DrawRate(int rate, float y) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", rate);
  DrawWhite(1.0f - TextWidth(text) * 1.25f, y, text);
}

void DrawFrameRates() {
  if (ShowFramerate.Get() == 1) DrawRate(RoundNearest(static_cast<float>(g_frameClock.FrameRate())), LineHeight());
  if (ShowLargeSampleFramerate.Get() == 1 || VsyncEnabled.Get() == 0)
    DrawRate(g_frameClock.CheckRate(), 2.0f * LineHeight());
}

// The animation clock as local time, and the time factor once it has been set.
void DrawClock() {
  if (ShowTime.Get() != 1) return;
  // Rounded in 64 bits: a large time factor may carry the clock past 2038.
  const std::time_t t = static_cast<std::time_t>(std::llround(g_frameClock.AnimationClock()));
  std::tm local{};
  if (platform::LocalCalendarTime(t, &local)) {
    char text[128];
    FormatClockText(local, CurrentYear(), text, sizeof text);
    DrawWhite(0.02f, 1.0f - LineHeight() * 1.1f, text);
  }
  if (g_frameClock.TimeFactorChanged()) {
    char text[64];
    std::snprintf(text, sizeof text, "Time Factor: %.2f", g_frameClock.TimeFactor());
    DrawWhite(0.02f, 1.0f - LineHeight() * 2.2f, text);
  }
}

void DrawStartNotes() {
  if (UCS.Get() >= 6 || g_frameClock.SecondsSinceStart() >= 15.0) return;
  if (!g_glWindow.hardwareAccelerated) {
    DrawCentredWhite(0.835f, "NOTE: No 3D graphics acceleration. Please make sure your video drivers are up-to-date.");
    DrawCentredWhite(LineHeight() * 1.2f + 0.835f, "Scene animation has been disabled.");
  }
  if (g_screen.colourDepth == 16)
    DrawCentredWhite(0.86f, "NOTE: 16-bit color detected. 32-bit color may look better (if available).");
}

// Frame times as vertical lines from the bottom edge, one second to the
// window's height, over guides at 0, 0.1 and 0.2 seconds. Lines run through
// the middle of their pixels: a line on the window's edge would fall outside
// it, and one between two columns may land on either.
void DrawHistogram() {
  if (ShowFramerateHistogram.Get() != 1) return;
  const int length = FrameTimeHistoryLength();
  const int count = FrameTimeWriteIndex();
  const float halfRow = g_screen.drawingHeight > 0 ? 0.5f / static_cast<float>(g_screen.drawingHeight) : 0.0f;
  // The screen-space objects above the scene leave their own colours behind.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  DisableTexturing();
  DisableLighting();
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  for (float y : {1.0f, 0.9f, 0.8f}) {
    glVertex2f(0.0f, y - halfRow);
    glVertex2f(1.0f, y - halfRow);
  }
  for (int i = 0; i < count && length > 0; ++i) {
    const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(length);
    glVertex2f(x, 1.0f);
    glVertex2f(x, 1.0f - FrameTimeSample(i));
  }
  glEnd();
}

}  // namespace

void DrawOverlayPass() {
  SetOverlayProjection();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // Screen-space objects above the scene: lens flares and the crossfade.
  DrawOverlays(true);
  if (g_shell.preview) {
    DrawPreviewName();
    return;
  }
  DrawHelpHint();
  DrawFrameRates();
  DrawClock();
  DrawStartNotes();
  DrawHistogram();
  SceneDrawTexts();
}
