#pragma once
#include <X11/Xlib.h>

namespace platform {

// The one X connection of the process, opened on first use; null when there is
// no display. Platform code only.
Display* SharedDisplay();
void CloseSharedDisplay();
// The connection broke (the server went away): from now on SharedDisplay()
// answers null, so that nothing talks to the dead connection again.
void ForgetLostDisplay();
// After the connection was lost: a connection of its own to the same server,
// for the few requests that must still reach it (the monitor's power saving
// switched back on) when the server closed the connection but runs on. The
// caller closes it. Null when the connection was never lost or the server is
// gone too.
Display* OpenDisplayAfterLoss();
// The process a window names as its owner in _NET_WM_PID, or 0 when it names none.
long WindowProcessId(Display* display, Window window);

}  // namespace platform
