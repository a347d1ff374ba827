// Battery mode: when the check looks at the power status, how it switches, the
// lines of the battery screen for each battery flag, and what each battery
// frame redraws and shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/settings/settings_catalogue.h"
#include "app/shell/battery_mode.h"
#include "app/shell/battery_presentation.h"
#include "app/shell/frame_clock.h"
#include "tests/support/run_program.h"

namespace {

// A fake power-supply folder with a mains adapter and a battery, switched
// between the two like a laptop's plug.
class BatteryModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((folder_ / "AC").c_str(), 0755);
    mkdir((folder_ / "BAT0").c_str(), 0755);
    WriteWholeFile(folder_ / "AC/type", "Mains\n");
    WriteWholeFile(folder_ / "BAT0/type", "Battery\n");
    WriteWholeFile(folder_ / "BAT0/capacity", "80\n");
    Plug(true);
    setenv("SKYLOOM_POWER_SUPPLY_DIR", folder_.Path().c_str(), 1);
    BatteryPowerHandling.Set(1);
  }
  void TearDown() override { unsetenv("SKYLOOM_POWER_SUPPLY_DIR"); }
  void Plug(bool in) {
    WriteWholeFile(folder_ / "AC/online", in ? "1\n" : "0\n");
    WriteWholeFile(folder_ / "BAT0/status", in ? "Charging\n" : "Discharging\n");
  }
  TempFolder folder_;
  BatteryMode mode_;
};

TEST_F(BatteryModeTest, LooksAtThePowerAtMostOnceASecond) {
  EXPECT_FALSE(mode_.Check(10000));
  EXPECT_EQ(mode_.Status().acLineStatus, 1);
  Plug(false);
  EXPECT_FALSE(mode_.Check(10500));
  EXPECT_FALSE(mode_.Check(11000)) << "a second since the last look is not yet more than a second";
  EXPECT_TRUE(mode_.Check(11001)) << "battery mode sleeps from its first frame";
  EXPECT_TRUE(mode_.On());
  EXPECT_EQ(mode_.Status().acLineStatus, 0);
  EXPECT_TRUE(mode_.Check(11100));

  Plug(true);
  const std::uint32_t reference = g_frameClock.CheckReference();
  EXPECT_TRUE(mode_.Check(12001));
  EXPECT_FALSE(mode_.Check(12002));
  EXPECT_FALSE(mode_.On());
  // The battery period counted no frames for the performance check.
  EXPECT_EQ(g_frameClock.CheckReference() - reference, 1001u);
  EXPECT_DOUBLE_EQ(mode_.SecondsOnBattery(), 1.001);
}

TEST_F(BatteryModeTest, ALookAfterTheClockWrappedIsNotPutOff) {
  EXPECT_FALSE(mode_.Check(0xFFFFFF00u));
  Plug(false);
  EXPECT_TRUE(mode_.Check(5));
}

TEST_F(BatteryModeTest, AFailedQueryChangesNothing) {
  Plug(false);
  ASSERT_TRUE(mode_.Check(5000));
  setenv("SKYLOOM_POWER_SUPPLY_DIR", (folder_ / "gone").c_str(), 1);
  EXPECT_TRUE(mode_.Check(7000)) << "still in battery mode, still sleeping";
  EXPECT_EQ(mode_.Status().acLineStatus, 0);
}

// Only a line known to be unplugged is battery power: one the system cannot
// determine leaves battery mode, as mains power does.
TEST_F(BatteryModeTest, AnUndeterminedLineStatusCountsAsMains) {
  Plug(false);
  ASSERT_TRUE(mode_.Check(5000));
  RunProgram({"/bin/rm", "-r", folder_ / "AC"});
  WriteWholeFile(folder_ / "BAT0/status", "Unknown\n");
  EXPECT_FALSE(mode_.Check(7000));
  EXPECT_EQ(mode_.Status().acLineStatus, 255);
  EXPECT_FALSE(mode_.On());
}

TEST_F(BatteryModeTest, WithTheSettingOffUnpluggingChangesNothing) {
  BatteryPowerHandling.Set(0);
  Plug(false);
  EXPECT_FALSE(mode_.Check(5000));
  EXPECT_FALSE(mode_.On());
  BatteryPowerHandling.Set(1);
}

TEST(BatteryScreen, LinesFollowTheBatteryFlag) {
  const char* kFirst = "Skyloom is in BATTERY POWER mode (very low CPU usage) to conserve your battery.";
  const char* kLast = "You can disable this mode if you wish on the Standard Controls page of the Configure dialog.";
  struct Colour {
    float r, g, b;
  };
  const Colour white{1, 1, 1}, green{0.2f, 1, 0.2f}, yellow{1, 1, 0}, red{1, 0.3f, 0.3f};
  struct Case {
    int flag, percent;
    const char* level;  // nullptr: no battery line
    Colour colour;      // of the battery and charge lines
  } cases[] = {
      {1, 80, "Battery: High", green},
      {2, 20, "Battery: Low", yellow},
      {4, 3, "Battery: Critical", red},
      {1 | 8, 70, "Battery: High (charging)", green},
      {2 | 8, 255, "Battery: Low (charging)", yellow},
      {1 | 2 | 4, 50, "Battery: High", green},
      {2 | 4, 4, "Battery: Low", yellow},
      {0, 50, nullptr, white},
      {8, 50, nullptr, white},
      {255, 40, nullptr, white},
      {255, 255, nullptr, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", percent " << c.percent);
    platform::PowerStatus status;
    status.acLineStatus = 0;
    status.batteryFlag = static_cast<std::uint8_t>(c.flag);
    status.batteryLifePercent = static_cast<std::uint8_t>(c.percent);
    const BatteryScreenText text = ComposeBatteryScreen(status);
    const int expected = 2 + (c.level != nullptr) + (c.percent != 255);
    ASSERT_EQ(text.count, expected);
    EXPECT_STREQ(text.lines[0].text, kFirst);
    EXPECT_STREQ(text.lines[expected - 1].text, kLast);
    for (int i : {0, expected - 1}) {
      EXPECT_EQ(text.lines[i].r + text.lines[i].g + text.lines[i].b, 3.0f) << "line " << i << " is white";
    }
    int next = 1;
    if (c.level != nullptr) {
      EXPECT_STREQ(text.lines[next++].text, c.level);
    }
    if (c.percent != 255) {
      EXPECT_EQ(std::string(text.lines[next++].text), "Battery charge is now at " + std::to_string(c.percent) + "%");
    }
    for (int i = 1; i < next; ++i) {
      EXPECT_FLOAT_EQ(text.lines[i].r, c.colour.r) << "line " << i;
      EXPECT_FLOAT_EQ(text.lines[i].g, c.colour.g) << "line " << i;
      EXPECT_FLOAT_EQ(text.lines[i].b, c.colour.b) << "line " << i;
    }
  }
}

// A block of text 100 rows high at the given row, in a 1920 x 1080 window.
BatteryLayout Block(int row, const std::string& content = "text") {
  BatteryLayout layout;
  layout.width = 1920;
  layout.height = 1080;
  layout.rowFrom = row;
  layout.rowTo = row + 100;
  layout.columnFrom = 500;
  layout.columnTo = 1400;
  layout.content = content;
  return layout;
}

struct Frame {
  BatteryLayout layout;
  std::uint32_t now;
  bool keepsBackBuffer;  // as the frame before this one was shown
  bool forgetFirst;      // something else was shown before this frame
  // the plan expected
  bool draw, clearWhole, showWhole;
  int rowFrom, rowTo;
};

// A sequence of frames, each shown as planned before the next is planned.
TEST(BatteryPresentation, RedrawsAndShowsOnlyWhatChanged) {
  const Frame frames[] = {
      {Block(490), 1000, true, false, true, true, true, 0, 0},           // first: whole
      {Block(490), 1040, false, false, false, true, true, 0, 0},         // same picture: nothing
      {Block(491), 1080, false, false, true, true, false, 490, 591},     // moved, back buffer undefined after the
                                                                         // whole swap: whole clear, part shown
      {Block(492), 1120, true, false, true, false, false, 491, 592},     // moved again: only the rows both cover
      {Block(492, "other"), 1160, true, false, true, false, false, 492, 592},  // new text, same place
      {Block(492, "other"), 6200, true, false, true, true, true, 0, 0},  // five seconds on: whole again
      {Block(493), 6240, true, true, true, true, true, 0, 0},            // a scene frame came between: whole
  };
  BatteryPresentation presentation;
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << "frame at " << f.now);
    if (f.forgetFirst) presentation.Forget();
    const BatteryFramePlan plan = presentation.Plan(f.layout, f.now);
    EXPECT_EQ(plan.draw, f.draw);
    if (!plan.draw) continue;
    EXPECT_EQ(plan.clearWhole, f.clearWhole);
    EXPECT_EQ(plan.showWhole, f.showWhole);
    if (!plan.showWhole) {
      EXPECT_EQ(plan.rowFrom, f.rowFrom);
      EXPECT_EQ(plan.rowTo, f.rowTo);
      EXPECT_EQ(plan.columnFrom, 500);
      EXPECT_EQ(plan.columnTo, 1400);
    }
    // A whole swap leaves the back buffer undefined; a partial show keeps it.
    presentation.Shown(f.layout, plan, !plan.showWhole, f.now);
  }
}

TEST(BatteryPresentation, AnotherWindowSizeOrABlockOutsideTheWindow) {
  BatteryPresentation presentation;
  BatteryFramePlan plan = presentation.Plan(Block(490), 0);
  presentation.Shown(Block(490), plan, false, 0);
  BatteryLayout resized = Block(491);
  resized.width = 1280;
  EXPECT_TRUE(presentation.Plan(resized, 40).showWhole);

  BatteryLayout below = Block(-300);
  plan = presentation.Plan(below, 40);
  presentation.Shown(below, plan, false, 40);
  EXPECT_FALSE(presentation.Plan(Block(-301), 80).draw) << "nothing of either block is in the window";
}

}  // namespace
