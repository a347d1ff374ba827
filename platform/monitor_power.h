#pragma once

// The display's power saving. On Linux DPMS: the power-off and low-power
// features both map to DPMS being enabled; a server without the DPMS extension
// has nothing to switch and reports both as inactive. On Windows the system's
// two settings of those names, changed for the session only.

namespace platform {

bool MonitorPowerOffActive();
void SetMonitorPowerOffActive(bool active);
bool MonitorLowPowerActive();
void SetMonitorLowPowerActive(bool active);

}  // namespace platform
