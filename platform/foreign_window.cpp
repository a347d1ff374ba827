/*
 * Finds and hides windows of other X clients over the shared display. WindowsOfProcess walks the
 * window tree depth-first from the root and stops descending at the first window whose _NET_WM_PID
 * matches. HideForeignWindow unmaps one window by id. Both install an error handler that ignores
 * errors, and call XSync before restoring the previous handler so their own errors arrive while it
 * is in place.
 */
#include "platform/foreign_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x_display.h"

namespace platform {
namespace {

// Discards every X error, so a window that vanished mid-request does not end the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// True only when the property is exactly one 32-bit CARDINAL equal to processId; Xlib hands 32-bit
// data back as longs, hence the unsigned long read.
bool OwnedBy(Display* display, Window window, Atom pidAtom, int processId) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  bool owned = false;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                         &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 1) {
    owned = *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(processId);
  }
  if (data != nullptr) XFree(data);
  return owned;
}

// A matching window's children are never visited, so nested windows of the same process are not
// listed twice.
void CollectWindowsOf(Display* display, Window window, Atom pidAtom, int processId, std::vector<std::uint64_t>* found) {
  if (OwnedBy(display, window, pidAtom, processId)) {
    found->push_back(window);
    return;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // A window gone before the query simply ends this branch.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) CollectWindowsOf(display, children[i], pidAtom, processId, found);
  if (children != nullptr) XFree(children);
}

}  // namespace

void HideForeignWindow(std::uint64_t windowId) {
  Display* display = SharedDisplay();
  if (display == nullptr || windowId == 0) return;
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
  CollectWindowsOf(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WM_PID", False), processId, &found);
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

}  // namespace platform
