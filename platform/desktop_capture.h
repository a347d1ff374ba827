#pragma once

namespace platform {

struct HostWindow;

// Reads the screen's pixels over the area the window covers (its absolute
// position on the screen, width × height) into blue, green, red bytes, bottom
// row first, each row padded to a multiple of 4 bytes. Call it before the
// window is mapped to get the desktop the window is about to cover. Parts of
// the area beyond the screen's edges come out black. False when there is no
// display or window, or the screen cannot be read. On Windows the area is
// that of the window's client area, and the screen is all monitors together.
bool CaptureDesktopArea(HostWindow* window, int width, int height, unsigned char* bottomUpBgrRowsPaddedTo4);

}  // namespace platform
