#include "platform/monitor_power.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include "platform/linux/x_display.h"

namespace platform {
namespace {

bool DpmsEnabled() {
  Display* display = SharedDisplay();
  int eventBase = 0, errorBase = 0;
  if (display == nullptr || !DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display)) return false;
  CARD16 level = 0;
  BOOL enabled = False;
  return DPMSInfo(display, &level, &enabled) && enabled;
}

void SetDpms(bool enabled) {
  Display* display = SharedDisplay();
  int eventBase = 0, errorBase = 0;
  if (display == nullptr || !DPMSQueryExtension(display, &eventBase, &errorBase) || !DPMSCapable(display)) return;
  if (enabled) {
    DPMSEnable(display);
  } else {
    DPMSDisable(display);
  }
  XFlush(display);
}

}  // namespace

bool MonitorPowerOffActive() { return DpmsEnabled(); }
void SetMonitorPowerOffActive(bool active) { SetDpms(active); }
bool MonitorLowPowerActive() { return DpmsEnabled(); }
void SetMonitorLowPowerActive(bool active) { SetDpms(active); }

}  // namespace platform
