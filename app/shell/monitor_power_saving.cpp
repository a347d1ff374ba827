#include "app/shell/monitor_power_saving.h"

#include "app/crash/crash_report_filter.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/shell_state.h"
#include "platform/monitor_power.h"

void SwitchOffMonitorPowerSaving() {
  if (PermitMonitorPowerSaving.Get() != 0) return;
  if (platform::MonitorPowerOffActive()) {
    g_glWindow.savedPowerOff = true;
    platform::SetMonitorPowerOffActive(false);
  }
  if (platform::MonitorLowPowerActive()) {
    g_glWindow.savedLowPower = true;
    platform::SetMonitorLowPowerActive(false);
  }
  SetCrashReportPowerSaving(g_glWindow.savedPowerOff, g_glWindow.savedLowPower);
}

// What was switched off is switched back on, even when the setting has been
// changed in the meantime: the user's display must not stay without its power
// saving because of a setting read at another time.
void RestoreMonitorPowerSaving() {
  if (g_glWindow.savedPowerOff) {
    g_glWindow.savedPowerOff = false;
    platform::SetMonitorPowerOffActive(true);
  }
  if (g_glWindow.savedLowPower) {
    g_glWindow.savedLowPower = false;
    platform::SetMonitorLowPowerActive(true);
  }
  SetCrashReportPowerSaving(false, false);
}
