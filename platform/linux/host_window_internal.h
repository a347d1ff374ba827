#pragma once
// The host's window record, shared by the host and the GL context code.
// Platform code only.
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/host_window.h"
#include "platform/unseen_time.h"

namespace platform {

struct HostWindow {
  Window xid = 0;
  HostWindow* parent = nullptr;
  Window parentXid = 0;
  WindowProc proc = nullptr;
  WindowRect rect = {0, 0, 0, 0};
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  long eventMask = 0;
  bool fillsParent = false;  // follows the parent's size
  bool invalidated = false;
  bool mapped = false;
  bool obscured = false;
  // Time in which the window could not be seen (unmapped, inside an unmapped
  // main window, or fully obscured).
  UnseenTime unseen{MillisecondClock()};
  bool gone = false;         // the X window no longer exists
  bool cursorHidden = false;
  // A window inside another client's window can be destroyed by that client at
  // any moment, and the software renderer must never draw into a window that is
  // gone. Such a window is drawn offscreen into a pixmap of ours, which is copied
  // into the window after every frame.
  bool offscreen = false;
  int format = 0;            // the chosen pixel format
  Pixmap pixmap = 0;
  unsigned long glxPixmap = 0;
  GC copyGc = nullptr;
};

// Creates (or re-creates, for a new visual) the window's X window with the
// record's rectangle, parent, visual and event mask.
bool CreateXWindow(HostWindow* window);

// Gives an offscreen window a drawing pixmap of its current size, replacing the
// old one and keeping the current context on it.
void ResizeOffscreenPixmap(HostWindow* window);
// Frees an offscreen window's pixmap.
void FreeOffscreenPixmap(HostWindow* window);

}  // namespace platform
