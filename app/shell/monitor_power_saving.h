#pragma once

// The display's power saving while the saver runs. Unless the user permits it,
// the saver switches off the monitor's power-off and low-power features that
// are active, and switches exactly those back on when it ends, whatever ends
// it: the normal shutdown or one of the program's failures.
void SwitchOffMonitorPowerSaving();
// Switches back on what SwitchOffMonitorPowerSaving switched off; a second
// call does nothing.
void RestoreMonitorPowerSaving();
