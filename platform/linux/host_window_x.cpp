// The X windows behind host windows: creation with a given visual, and the
// cursor. Shared by the host and the GL context code.
#include <X11/Xlib.h>

#include <cstring>

#include "platform/linux/host_window_internal.h"
#include "platform/linux/x_display.h"

namespace platform {

bool CreateXWindow(HostWindow* window) {
  Display* d = SharedDisplay();
  Window parent = window->parent ? window->parent->xid : window->parentXid;
  if (window->xid != 0) XDestroyWindow(d, window->xid);
  if (window->colormap != 0) XFreeColormap(d, window->colormap);
  window->colormap = XCreateColormap(d, parent, window->visual, AllocNone);
  XSetWindowAttributes a;
  std::memset(&a, 0, sizeof a);
  a.background_pixel = BlackPixel(d, DefaultScreen(d));
  a.border_pixel = 0;
  a.colormap = window->colormap;
  a.event_mask = window->eventMask;
  window->xid = XCreateWindow(d, parent, window->rect.x, window->rect.y, static_cast<unsigned>(window->rect.width),
                              static_cast<unsigned>(window->rect.height), 0, window->depth, InputOutput,
                              window->visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &a);
  if (window->xid != 0 && window->cursorHidden) SetCursorHidden(window, true);
  return window->xid != 0;
}

std::uint64_t NativeWindowId(HostWindow* window) { return window != nullptr ? window->xid : 0; }

void SetCursorHidden(HostWindow* window, bool hidden) {
  Display* d = SharedDisplay();
  window->cursorHidden = hidden;
  if (d == nullptr) return;
  if (!hidden) {
    XUndefineCursor(d, window->xid);
    return;
  }
  static const char kEmpty[1] = {0};
  Pixmap blank = XCreateBitmapFromData(d, window->xid, kEmpty, 1, 1);
  XColor black;
  std::memset(&black, 0, sizeof black);
  Cursor cursor = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
  XDefineCursor(d, window->xid, cursor);
  XFreeCursor(d, cursor);
  XFreePixmap(d, blank);
}

}  // namespace platform
