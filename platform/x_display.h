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

}  // namespace platform
