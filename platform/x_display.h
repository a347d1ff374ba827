#pragma once
#include <X11/Xlib.h>

namespace platform {

// The one X connection of the process, opened on first use; null when there is
// no display. Platform code only.
Display* SharedDisplay();
void CloseSharedDisplay();

}  // namespace platform
