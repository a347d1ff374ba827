#include "platform/beep.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "platform/linux/x_display.h"

namespace platform {

// Rings the display's bell at its base volume; without a display, writes BEL to stderr.
void Beep() {
  Display* display = SharedDisplay();
  if (display == nullptr) {
    std::fputc('\a', stderr);
    return;
  }
  XBell(display, 0);
  XFlush(display);
}

}  // namespace platform
