/*
 * Holds the process's one X connection in two globals: it opens on first demand, and a failed open
 * is not retried until CloseSharedDisplay resets it.
 */
#include "platform/x_display.h"

namespace platform {
namespace {
Display* g_display = nullptr;
bool g_tried = false;
}  // namespace

Display* SharedDisplay() {
  if (!g_tried) {
    g_tried = true;
    XInitThreads();
    g_display = XOpenDisplay(nullptr);
  }
  return g_display;
}

void CloseSharedDisplay() {
  if (g_display != nullptr) XCloseDisplay(g_display);
  g_display = nullptr;
  g_tried = false;
}

void ForgetLostDisplay() {
  g_display = nullptr;
  g_tried = true;
}

}  // namespace platform
