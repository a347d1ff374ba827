/*
 * Switches between the scene and a battery screen as the power line changes, and draws that screen
 * at as little cost as it can. Check polls the power status at most once a second; Enter pauses
 * the music, and Leave resumes it and returns the battery period to the frame clock so the
 * performance check leaves it out. BatteryScreen places the lines, turns them into a
 * BatteryLayout, asks BatteryPresentation for a plan, then clears and redraws only what the plan
 * says. It records the layout and plan for ShowBatteryFrame, which shows the frame and reports
 * back through Shown.
 */
#include "app/shell/battery_mode.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "app/music/music.h"
#include "app/render/camera.h"
#include "app/render/render_switches.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/battery_presentation.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "app/text/bitmap_font.h"
#include "common/product_info.h"
#include "platform/clock.h"
#include "platform/gl_context.h"

BatteryMode g_batteryMode;

namespace {

// The power status is queried again only once more than this many milliseconds have passed: with
// the last query at 4000, a frame at 5000 does not query, one at 5001 does.
constexpr std::uint32_t kCheckIntervalMs = 1000;
// Pixels redrawn around the text's cells, for glyphs that reach past them.
constexpr int kMargin = 2;

BatteryPresentation g_presentation;
BatteryLayout g_drawnLayout;
// These carry one frame from BatteryScreen to ShowBatteryFrame, so ShowBatteryFrame must follow a
// BatteryScreen that answered true.
BatteryFramePlan g_drawnPlan;

struct PlacedLine {
  float y;
  const char* text;
  float r, g, b;
};

// The window rows and the picture-deciding content of the lines.
BatteryLayout LayoutOf(const PlacedLine* lines, int count) {
  BatteryLayout layout;
  layout.width = g_screen.drawingWidth;
  layout.height = g_screen.drawingHeight;
  // The bounds start inverted so that the first line's own bounds replace them.
  layout.rowFrom = layout.columnFrom = std::numeric_limits<int>::max();
  layout.rowTo = layout.columnTo = std::numeric_limits<int>::min();
  char colour[64];
  for (int i = 0; i < count; ++i) {
    int rowFrom = 0, rowTo = 0, columnFrom = 0, columnTo = 0;
    SnappedCenteredTextBounds(lines[i].y, lines[i].text, &rowFrom, &rowTo, &columnFrom, &columnTo);
    layout.rowFrom = std::min(layout.rowFrom, rowFrom - kMargin);
    layout.rowTo = std::max(layout.rowTo, rowTo + kMargin);
    layout.columnFrom = std::min(layout.columnFrom, columnFrom - kMargin);
    layout.columnTo = std::max(layout.columnTo, columnTo + kMargin);
    // %a writes a float without rounding, so the row and the exact colour stored with each text
    // make a layout differ whenever the block moves, changes colour or changes its wording.
    std::snprintf(colour, sizeof colour, "|%d|%a,%a,%a|", rowFrom, lines[i].r, lines[i].g, lines[i].b);
    layout.content += colour;
    layout.content += lines[i].text;
  }
  return layout;
}

__attribute__((format(printf, 5, 6))) void AddLine(BatteryScreenText* text, float r, float g, float b,
                                                   const char* format, ...) {
  BatteryScreenText::Line& line = text->lines[text->count++];
  va_list args;
  va_start(args, format);
  // A formatted line is cut to the 127 characters the buffer holds, always with its terminator.
  std::vsnprintf(line.text, sizeof line.text, format, args);
  va_end(args);
  line.r = r;
  line.g = g;
  line.b = b;
}

}  // namespace

bool BatteryMode::Check(std::uint32_t now) {
  if (BatteryPowerHandling.Get() != 1) return false;
  // A reading below the last one means the 32-bit millisecond clock has wrapped, so the status is
  // queried at once instead of after about 49 days.
  if (now < lastCheck_ || now - lastCheck_ > kCheckIntervalMs) {
    lastCheck_ = now;
    platform::PowerStatus status;
    if (platform::QueryPowerStatus(&status)) {
      status_ = status;
      // An undetermined line status counts as mains power: only a line known
      // to be unplugged starts battery mode.
      if (status.acLineStatus != platform::kAcLineOffline) {
        if (on_) Leave(now);
        return false;
      }
      if (!on_) Enter(now);
    }
  }
  return on_;
}

void BatteryMode::Enter(std::uint32_t now) {
  on_ = true;
  enteredAt_ = now;
  PauseMusic();
}

void BatteryMode::Leave(std::uint32_t now) {
  on_ = false;
  // Unsigned subtraction still gives the right length across one wrap: from 4294967000 to 704 is
  // 1000 ms.
  const std::uint32_t period = now - enteredAt_;
  secondsOnBattery_ += period / 1000.0;
  // Moving the check reference forward keeps the battery period out of CheckRate's divisor.
  g_frameClock.LeaveOutOfCheck(period);
  ResumeMusic();
}

void BatteryCheck() {
  // Every battery-mode frame sleeps 40 ms here, on top of the frame sleep that follows the paint.
  if (g_batteryMode.Check(platform::MillisecondClock())) platform::SleepMilliseconds(kBatterySleepMs);
}

bool InBatteryMode() { return g_batteryMode.On(); }

BatteryScreenText ComposeBatteryScreen(const platform::PowerStatus& status) {
  BatteryScreenText text;
  AddLine(&text, 1.0f, 1.0f, 1.0f, "%s is in BATTERY POWER mode (very low CPU usage) to conserve your battery.",
          kProductInfo.productName);

  float r = 1.0f, g = 1.0f, b = 1.0f;
  // The level bits are tested in the order High, Low, Critical and the first one set wins; a flag
  // with only the charging bit set gives no level line, and the charge line then stays white.
  if (status.batteryFlag != platform::kBatteryFlagUnknown) {
    const char* level = nullptr;
    if (status.batteryFlag & platform::kBatteryFlagHigh) {
      level = "High";
      r = 0.2f, g = 1.0f, b = 0.2f;
    } else if (status.batteryFlag & platform::kBatteryFlagLow) {
      level = "Low";
      r = 1.0f, g = 1.0f, b = 0.0f;
    } else if (status.batteryFlag & platform::kBatteryFlagCritical) {
      level = "Critical";
      r = 1.0f, g = 0.3f, b = 0.3f;
    }
    if (level != nullptr) {
      const char* charging = (status.batteryFlag & platform::kBatteryFlagCharging) ? " (charging)" : "";
      AddLine(&text, r, g, b, "Battery: %s%s", level, charging);
    }
  }
  if (status.batteryLifePercent != platform::kBatteryPercentUnknown)
    AddLine(&text, r, g, b, "Battery charge is now at %d%%", status.batteryLifePercent);

  AddLine(&text, 1.0f, 1.0f, 1.0f,
          "You can disable this mode if you wish on the Standard Controls page of the Configure dialog.");
  return text;
}

bool BatteryScreen() {
  PlacedLine lines[4];
  int count = 0;
  // Declared outside the branch because the placed lines point into its text buffers, which must
  // outlive the drawing below.
  BatteryScreenText text;
  if (g_shell.preview) {
    lines[count++] = {0.5f, kProductInfo.shortCode, 1.0f, 1.0f, 1.0f};
  } else {
    // The block drifts up and down about the middle, once in about 25 seconds.
    float y = 0.5f + 0.1f * static_cast<float>(std::sin(g_frameClock.SecondsSinceStart() * 0.25));
    const float step = LineHeight() * 1.2f;
    text = ComposeBatteryScreen(g_batteryMode.Status());
    for (int i = 0; i < text.count; ++i) {
      const BatteryScreenText::Line& line = text.lines[i];
      lines[count++] = {y, line.text, line.r, line.g, line.b};
      y += step;
    }
  }

  const BatteryLayout layout = LayoutOf(lines, count);
  const BatteryFramePlan plan = g_presentation.Plan(layout, platform::MillisecondClock());
  // Nothing is cleared or drawn, and the caller shows nothing, since the screen already looks like
  // this.
  if (!plan.draw) return false;
  if (plan.clearWhole) {
    glClear(GL_COLOR_BUFFER_BIT);
  } else {
    glEnable(GL_SCISSOR_TEST);
    // glScissor takes x, y, width and height from the bottom-left corner, which matches rows
    // counted from the bottom: rows 100 to 140 and columns 200 to 600 give (200, 100, 400, 40).
    glScissor(plan.columnFrom, plan.rowFrom, plan.columnTo - plan.columnFrom, plan.rowTo - plan.rowFrom);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
  SetOverlayProjection();
  DisableLighting();
  for (int i = 0; i < count; ++i) {
    DrawCenteredText(lines[i].y, lines[i].text, true, lines[i].r, lines[i].g, lines[i].b, 1.0f);
  }
  // Recorded only for a frame that was drawn, for ShowBatteryFrame to show and report.
  g_drawnLayout = layout;
  g_drawnPlan = plan;
  return true;
}

void ShowBatteryFrame(platform::HostWindow* window, bool doubleBuffered) {
  BatteryFramePlan plan = g_drawnPlan;
  bool keepsBackBuffer = true;
  // With a single buffer, drawing went to the visible buffer, which therefore still holds the
  // frame.
  if (!doubleBuffered) {
    platform::FlushWindow(window);
  } else if (plan.showWhole ||
             !platform::SwapBufferRegion(window, plan.columnFrom, plan.rowFrom, plan.columnTo - plan.columnFrom,
                                         plan.rowTo - plan.rowFrom)) {
    // When a whole frame was planned, or the driver refused a partial show, the whole back buffer
    // is swapped. Its contents are then undefined, and marking the plan whole restarts the
    // five-second timer in Shown.
    platform::SwapBuffers(window);
    plan.showWhole = true;
    keepsBackBuffer = false;
  }
  g_presentation.Shown(g_drawnLayout, plan, keepsBackBuffer, platform::MillisecondClock());
}

void ForgetBatteryFrame() { g_presentation.Forget(); }
