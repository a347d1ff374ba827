#pragma once
#include <windows.h>

namespace platform {

// A window of the saver host: the Win32 window behind the opaque handle the
// program holds.
struct HostWindow {
  HWND hwnd;
};

}  // namespace platform
