/*
 * Finds and hides X windows that belong to another process. WindowsOfProcess walks the window tree
 * down from the root. Both public functions install a handler that discards X errors, call XSync
 * so that pending errors arrive, and then restore the previous handler.
 */
#include "platform/foreign_window.h"

#include <X11/Xlib.h>

#include "platform/linux/x_display.h"

namespace platform {
namespace {

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Depth-first search. A matching window is collected without visiting its children, so its own
// subwindows are not listed separately.
void CollectWindowsOf(Display* display, Window window, int processId, std::vector<std::uint64_t>* found) {
  if (WindowProcessId(display, window) == processId) {
    found->push_back(window);
    return;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) CollectWindowsOf(display, children[i], processId, found);
  if (children != nullptr) XFree(children);
}

}  // namespace

void HideForeignWindow(std::uint64_t windowId) {
  Display* display = SharedDisplay();
  if (display == nullptr || windowId == 0) return;
  // Errors such as BadWindow for a window that is already destroyed are swallowed. XSync makes
  // them arrive before the old handler returns.
  XErrorHandler previous = XSetErrorHandler(IgnoreError);
  XUnmapWindow(display, static_cast<Window>(windowId));
  XSync(display, False);
  XSetErrorHandler(previous);
}

std::vector<std::uint64_t> WindowsOfProcess(int processId) {
  std::vector<std::uint64_t> found;
  Display* display = SharedDisplay();
  if (display == nullptr || processId <= 0) return found;
  // Windows of other clients may go away during the walk.
  XErrorHandler previous = XSetErrorHandler(IgnoreError);
  CollectWindowsOf(display, DefaultRootWindow(display), processId, &found);
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

}  // namespace platform
