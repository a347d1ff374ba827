#pragma once
#include "platform/host_window.h"

// Where the OpenGL window goes: over the main window's whole client area, or,
// with several monitors and PrimaryMonitorOnly, over the primary monitor alone
// while the other monitors keep the main window's black. A preview always fills
// its window.
platform::WindowRect OpenGlWindowRectFor(bool preview, int monitorCount, bool primaryMonitorOnly,
                                         const platform::WindowRect& clientRect,
                                         const platform::WindowRect& primaryMonitor);
