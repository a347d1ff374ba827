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
// The process a window names as its owner in _NET_WM_PID, or 0 when it names none.
long WindowProcessId(Display* display, Window window);

}  // namespace platform
