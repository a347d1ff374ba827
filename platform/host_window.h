#pragma once
#include <cstdint>

// Windows of the screen-saver host: the main window the host creates and the
// windows the program creates inside it. The program sees only this opaque
// handle and messages; the host turns X events into those messages.

namespace platform {

struct HostWindow;

using WindowProc = long (*)(HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam);

struct WindowRect {
  int x, y, width, height;
};

// Creates a window inside `parent` with the rectangle in the parent's
// coordinates, calls its procedure with WM_CREATE and, when that answers 0,
// shows it and sends WM_SIZE. Null when WM_CREATE answered -1. The window
// becomes the host's drawing window: its size follows the main window in
// preview, xscreensaver and windowed modes.
HostWindow* CreateHostWindow(HostWindow* parent, const WindowRect& rect, WindowProc proc, const char* title);

WindowRect ClientRect(HostWindow* window);
// The window's id on the display (0 for none), for other processes.
std::uint64_t NativeWindowId(HostWindow* window);
// Asks for a WM_PAINT as soon as pending input is handled.
void InvalidateWindow(HostWindow* window);
// Milliseconds in which the window could not be seen (unmapped or fully
// obscured, so that it was not painted) since the last call or its creation.
std::uint32_t TakeUnseenMilliseconds(HostWindow* window);
void PostCloseMessage(HostWindow* window);
void PostQuitMessage(int exitCode);
// The window in front: the main window while the saver runs.
HostWindow* ForegroundWindow();

// Keeps the window out of taskbars and pagers.
void SetToolWindowStyle(HostWindow* window);
void SetCursorHidden(HostWindow* window, bool hidden);
// Bits per pixel of the window's visual.
int ColourDepth(HostWindow* window);

// The monitors as the display server reports them.
int MonitorCount();
WindowRect PrimaryMonitorRect();

}  // namespace platform
