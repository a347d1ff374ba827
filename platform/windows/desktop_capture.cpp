#include "platform/desktop_capture.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/windows/host_window_internal.h"

namespace platform {

bool CaptureDesktopArea(HostWindow* window, int width, int height, unsigned char* bottomUpBgrRowsPaddedTo4) {
  if (window == nullptr || window->hwnd == nullptr || !IsWindow(window->hwnd) || width <= 0 || height <= 0)
    return false;
  // Where the window's client area lies on the screen, shown or not.
  POINT origin = {0, 0};
  if (!ClientToScreen(window->hwnd, &origin)) return false;

  // A 24-bit bitmap with a positive height is the buffer's own layout: bottom
  // row first, blue, green, red, rows padded to 4 bytes.
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  format.bmiHeader.biCompression = BI_RGB;

  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  bool captured = false;
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = memory != nullptr ? CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bitmap != nullptr && bits != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Only the part of the area on the screen (all monitors together) can be
    // read; the rest stays black.
    PatBlt(memory, 0, 0, width, height, BLACKNESS);
    const int screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int screenTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int left = std::max<int>(origin.x, screenLeft);
    const int top = std::max<int>(origin.y, screenTop);
    const int right = std::min<int>(origin.x + width, screenLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int bottom = std::min<int>(origin.y + height, screenTop + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    captured = left >= right || top >= bottom ||
               BitBlt(memory, left - origin.x, top - origin.y, right - left, bottom - top, screen, left, top,
                      SRCCOPY | CAPTUREBLT) != FALSE;
    GdiFlush();
    if (captured) {
      const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
      std::memcpy(bottomUpBgrRowsPaddedTo4, bits, rowBytes * static_cast<std::size_t>(height));
    }
    SelectObject(memory, previous);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return captured;
}

}  // namespace platform
