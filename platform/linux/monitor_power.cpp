#include "platform/monitor_power.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include "platform/linux/x_display.h"

namespace platform {
namespace {

// The connection to ask: the shared one, or, once the server has closed that
// (xkill, a window manager's force-quit) while it runs on, one of its own for
// this request, so that the saver's shutdown still switches the power saving
// back on.
class DpmsConnection {
 public:
  DpmsConnection() : display_(SharedDisplay()) {
    if (display_ == nullptr) {
      display_ = OpenDisplayAfterLoss();
      own_ = display_ != nullptr;
    }
    int eventBase = 0, errorBase = 0;
    if (display_ != nullptr && (!DPMSQueryExtension(display_, &eventBase, &errorBase) || !DPMSCapable(display_)))
      capable_ = false;
  }
  ~DpmsConnection() {
    if (own_) XCloseDisplay(display_);
  }
  DpmsConnection(const DpmsConnection&) = delete;
  DpmsConnection& operator=(const DpmsConnection&) = delete;

  // Null when there is no display or it has no DPMS to switch.
  Display* Capable() const { return capable_ ? display_ : nullptr; }

 private:
  Display* display_;
  bool own_ = false;
  bool capable_ = true;
};

bool DpmsEnabled() {
  DpmsConnection connection;
  Display* display = connection.Capable();
  CARD16 level = 0;
  BOOL enabled = False;
  return display != nullptr && DPMSInfo(display, &level, &enabled) && enabled;
}

void SetDpms(bool enabled) {
  DpmsConnection connection;
  Display* display = connection.Capable();
  if (display == nullptr) return;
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
