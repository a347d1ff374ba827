#include "platform/monitor_power.h"

#include <windows.h>

namespace platform {
namespace {

bool Active(UINT query) {
  BOOL active = FALSE;
  return SystemParametersInfoW(query, 0, &active, 0) && active;
}

// For this session only: the user's stored choice is left as it is, so a
// saver that ends without restoring it leaves nothing changed for good.
void SetActive(UINT action, bool active) { SystemParametersInfoW(action, active ? 1 : 0, nullptr, 0); }

}  // namespace

bool MonitorPowerOffActive() { return Active(SPI_GETPOWEROFFACTIVE); }
void SetMonitorPowerOffActive(bool active) { SetActive(SPI_SETPOWEROFFACTIVE, active); }
bool MonitorLowPowerActive() { return Active(SPI_GETLOWPOWERACTIVE); }
void SetMonitorLowPowerActive(bool active) { SetActive(SPI_SETLOWPOWERACTIVE, active); }

}  // namespace platform
