#include "platform/foreign_window.h"

#include <X11/Xlib.h>

#include "platform/x_display.h"

namespace platform {
namespace {
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

void HideForeignWindow(std::uint64_t windowId) {
  Display* display = SharedDisplay();
  if (display == nullptr || windowId == 0) return;
  XErrorHandler previous = XSetErrorHandler(IgnoreError);
  XUnmapWindow(display, static_cast<Window>(windowId));
  XSync(display, False);
  XSetErrorHandler(previous);
}

}  // namespace platform
