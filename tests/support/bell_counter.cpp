/*
 * Counts bells on a connection of its own: the constructor subscribes to XKB BellNotify events,
 * and each Rung rings a bell named by marker_ and counts the other bells that arrive before that
 * marked one.
 */
#include "tests/support/bell_counter.h"

#include <X11/XKBlib.h>

#include "tests/support/run_program.h"

BellCounter::BellCounter() {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return;
  int opcode = 0;
  int error = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  if (!XkbQueryExtension(display_, &opcode, &xkbEvent_, &error, &major, &minor)) return;
  // Bells of every client on the core keyboard are reported to this connection.
  XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  marker_ = XInternAtom(display_, "SKYLOOM_TEST_BELL_MARK", False);
  XSync(display_, False);
  ready_ = true;
}

BellCounter::~BellCounter() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

int BellCounter::Rung() {
  if (!ready_) return -1;
  // The server handles requests in order, so bells it handled earlier are reported before this
  // marked one.
  XkbBell(display_, None, 100, marker_);
  XFlush(display_);
  int bells = 0;
  bool marked = false;
  const bool came = WaitUntil(
      [&] {
        while (!marked && XPending(display_) > 0) {
          XEvent event;
          XNextEvent(display_, &event);
          if (event.type != xkbEvent_) continue;
          const XkbEvent& xkb = reinterpret_cast<const XkbEvent&>(event);
          if (xkb.any.xkb_type != XkbBellNotify) continue;
          if (xkb.bell.name == marker_) {
            marked = true;
          } else {
            ++bells;
          }
        }
        return marked;
      },
      30);
  // -1 when the marker never arrives within the wait.
  return came ? bells : -1;
}
