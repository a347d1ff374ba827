// The display's power saving: switched off for the run and back on as start-up
// found it, at the normal end and when the program fails. The display's side is
// a recording stand-in for the power-saving calls, since the test server has
// no power saving to switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/crash/app_exception.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/monitor_power_saving.h"
#include "app/shell/shell_state.h"
#include "platform/monitor_power.h"

namespace {
bool g_powerOff = false;
bool g_lowPower = false;
std::string g_calls;
}  // namespace

namespace platform {
bool MonitorPowerOffActive() { return g_powerOff; }
bool MonitorLowPowerActive() { return g_lowPower; }
void SetMonitorPowerOffActive(bool active) {
  g_powerOff = active;
  g_calls += active ? "off+ " : "off- ";
  std::fprintf(stderr, "power-off %s\n", active ? "on" : "off");
}
void SetMonitorLowPowerActive(bool active) {
  g_lowPower = active;
  g_calls += active ? "low+ " : "low- ";
  std::fprintf(stderr, "low-power %s\n", active ? "on" : "off");
}
}  // namespace platform

namespace {

class MonitorPowerSavingTest : public ::testing::Test {
 protected:
  void Start(bool powerOff, bool lowPower, int permitted) {
    g_glWindow = GlWindowState();
    g_powerOff = powerOff;
    g_lowPower = lowPower;
    PermitMonitorPowerSaving.Set(permitted);
    g_calls.clear();
    SwitchOffMonitorPowerSaving();
  }
};

TEST_F(MonitorPowerSavingTest, OnlyWhatWasActiveIsSwitchedOffAndBackOnOnce) {
  struct Case {
    bool powerOff, lowPower;
    int permitted;
    const char* atStart;
    const char* atEnd;
  } cases[] = {
      {true, true, 0, "off- low- ", "off- low- off+ low+ "},
      {false, false, 0, "", ""},
      {true, true, 1, "", ""},
  };
  for (const Case& c : cases) {
    Start(c.powerOff, c.lowPower, c.permitted);
    EXPECT_EQ(g_calls, c.atStart);
    RestoreMonitorPowerSaving();
    RestoreMonitorPowerSaving();
    EXPECT_EQ(g_calls, c.atEnd) << "permitted " << c.permitted;
    EXPECT_EQ(g_powerOff, c.powerOff);
  }
}

TEST_F(MonitorPowerSavingTest, ChangingTheSettingDuringTheRunStillRestores) {
  Start(true, false, 0);
  PermitMonitorPowerSaving.Set(1);
  RestoreMonitorPowerSaving();
  EXPECT_TRUE(g_powerOff);
}

TEST_F(MonitorPowerSavingTest, AFailureRestoresBeforeTheProcessEnds) {
  for (AppException failure : {OpenGlError, PoorPerformance}) {
    EXPECT_EXIT(
        {
          Start(true, true, 0);
          SetFailureCleanup(RestoreMonitorPowerSaving);
          RaiseAppException(failure, 0, nullptr);
        },
        ::testing::ExitedWithCode(1), "program failure [13].*\npower-off on\nlow-power on\n");
  }
}

}  // namespace
