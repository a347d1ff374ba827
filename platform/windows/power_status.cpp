#include "platform/power_status.h"

#include <windows.h>

namespace platform {

// The system's record has the same numbers as PowerStatus.
bool QueryPowerStatus(PowerStatus* status) {
  SYSTEM_POWER_STATUS system;
  if (!GetSystemPowerStatus(&system)) return false;
  status->acLineStatus = system.ACLineStatus;
  status->batteryFlag = system.BatteryFlag;
  status->batteryLifePercent = system.BatteryLifePercent;
  return true;
}

}  // namespace platform
