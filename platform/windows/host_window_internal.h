#pragma once
// The host's window record on Windows, shared by the host, the GL context code
// and the desktop capture. Platform code only.
#include <windows.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/host_window.h"
#include "platform/unseen_time.h"

namespace platform {

struct HostWindow {
  HWND hwnd = nullptr;
  HDC dc = nullptr;  // the window's own device context (class style CS_OWNDC)
  HostWindow* parent = nullptr;
  WindowProc proc = nullptr;
  WindowRect rect = {0, 0, 0, 0};
  bool popup = false;       // a top-level window owned by its parent, not a child inside it
  bool creating = true;      // inside CreateWindowExW: the system's first WM_SIZE is not passed on
  bool cursorHidden = false;
  // Time in which the window could not be seen (hidden or minimised).
  UnseenTime unseen{MillisecondClock()};
};

}  // namespace platform
