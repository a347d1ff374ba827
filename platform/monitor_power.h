#pragma once

// The display's power saving (DPMS). The power-off and low-power features both
// map to DPMS being enabled; a server without the DPMS extension has nothing to
// switch and reports both as inactive.

namespace platform {

bool MonitorPowerOffActive();
void SetMonitorPowerOffActive(bool active);
bool MonitorLowPowerActive();
void SetMonitorLowPowerActive(bool active);

}  // namespace platform
