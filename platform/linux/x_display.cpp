/*
 * Keeps one lazily opened X connection for the process. g_tried stops SharedDisplay from retrying
 * after a failed open or a loss, and only CloseSharedDisplay clears it. ForgetLostDisplay drops
 * the dead pointer without closing it and records the server's name, so that OpenDisplayAfterLoss
 * can open a separate connection to that server.
 */
#include "platform/linux/x_display.h"

#include <X11/Xatom.h>

#include <string>

namespace platform {
namespace {
Display* g_display = nullptr;
bool g_tried = false;
bool g_lost = false;
std::string g_lostName;  // the server the lost connection went to
}  // namespace

Display* SharedDisplay() {
  if (!g_tried) {
    g_tried = true;
    // XInitThreads must precede every other Xlib call, so it runs once, just before the first
    // open.
    XInitThreads();
    g_display = XOpenDisplay(nullptr);
  }
  return g_display;
}

void CloseSharedDisplay() {
  if (g_display != nullptr) XCloseDisplay(g_display);
  g_display = nullptr;
  g_tried = false;
  g_lost = false;
}

void ForgetLostDisplay() {
  if (g_display != nullptr) {
    g_lostName = DisplayString(g_display);
    g_lost = true;
  }
  g_display = nullptr;
  g_tried = true;
}

Display* OpenDisplayAfterLoss() { return g_lost ? XOpenDisplay(g_lostName.c_str()) : nullptr; }

long WindowProcessId(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  // Asks for a single 32-bit CARDINAL; any other type, format or count leaves pid at 0.
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &items, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && items == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

}  // namespace platform
