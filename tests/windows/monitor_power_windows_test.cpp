// The display's two power-saving settings, switched off and on again.
#include "platform/monitor_power.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a reader with its setter, so one loop checks both display power settings the
// same way.
TEST(MonitorPowerWindows, EachSettingSwitchesOffAndOnAgain) {
  struct Case {
    const char* name;
    bool (*active)();
    void (*set)(bool);
  };
  const Case cases[] = {
      {"power off", platform::MonitorPowerOffActive, platform::SetMonitorPowerOffActive},
      {"low power", platform::MonitorLowPowerActive, platform::SetMonitorLowPowerActive},
  };
  for (const Case& c : cases) {
    const bool before = c.active();
    c.set(false);
    EXPECT_FALSE(c.active()) << c.name;
    c.set(true);
    EXPECT_TRUE(c.active()) << c.name;
    // Puts back whatever was set before the test. Switching off first and on second proves both
    // directions, whatever the starting value.
    c.set(before);
  }
}

}  // namespace
