// The screen-saver host on Win32: the entry into the modes, the main window,
// the message loop and the default window procedure.
#include "platform/saver_host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/saver_host_internal.h"
#include "platform/system_info.h"
#include "platform/window_messages.h"
#include "platform/windows/host_window_internal.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

const wchar_t* kMainWindowClass = L"WindowsScreenSaverClass";
const wchar_t* kMainWindowTitle = L"Screen Saver";
const wchar_t* kDrawingWindowClass = L"SkyloomDrawingWindow";

struct Host {
  HINSTANCE instance = nullptr;
  HostWindow* main = nullptr;
  std::vector<std::unique_ptr<HostWindow>> windows;  // main first, then the program's
  bool destroying = false;
};

Host g_host;

long Send(HostWindow* window, unsigned message, std::uintptr_t wParam = 0, long lParam = 0) {
  if (window == nullptr || window->proc == nullptr) return 0;
  return window->proc(window, message, wParam, lParam);
}

HostWindow* Record(HWND hwnd) { return reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

bool CanBeSeen(HWND hwnd) { return IsWindowVisible(hwnd) && !IsIconic(GetAncestor(hwnd, GA_ROOT)); }

// Follows a window's visibility, so that the time in which it could not be
// painted can be left out of frame-rate figures.
void TrackVisibility(HostWindow* w) {
  w->unseen.Follow(w->hwnd == nullptr || !CanBeSeen(w->hwnd), MillisecondClock());
}

void Forget(HostWindow* w) {
  for (auto it = g_host.windows.begin(); it != g_host.windows.end(); ++it) {
    if (it->get() == w) {
      if (w == g_host.main) g_host.main = nullptr;
      g_host.windows.erase(it);
      return;
    }
  }
}

// The one window procedure of the host's windows: it turns the system's
// messages into those the program's procedures take.
LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* w = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    w->hwnd = hwnd;
    w->dc = GetDC(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  HostWindow* w = Record(hwnd);
  if (w == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      return Send(w, WM_CREATE) == -1 ? -1 : 0;
    case WM_SIZE: {
      const int width = LOWORD(lParam), height = HIWORD(lParam);
      if (w->creating || (width == w->rect.width && height == w->rect.height)) return 0;
      w->rect.width = width;
      w->rect.height = height;
      // A drawing window that fills the main window follows its size.
      for (auto& child : g_host.windows) {
        if (child->parent == w && child->hwnd != nullptr && !child->popup)
          MoveWindow(child->hwnd, 0, 0, width, height, TRUE);
      }
      Send(w, WM_SIZE, 0, MakeSizeParam(width, height));
      return 0;
    }
    case WM_PAINT:
      TrackVisibility(w);
      ValidateRect(hwnd, nullptr);
      if (w != g_host.main) Send(w, WM_PAINT);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the scene covers every pixel
    case WM_SETCURSOR:
      if (w->cursorHidden && LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
      // Keys reach the main window, whichever window has the focus.
      Send(g_host.main, WM_KEYDOWN, wParam, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Send(w, message, 0, MakeSizeParam(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
      return 0;
    case WM_MOUSEMOVE: {
      // The program sees the pointer's position on the screen.
      POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      NotePointerStart(p.x, p.y);
      Send(w, WM_MOUSEMOVE, 0, MakeSizeParam(p.x, p.y));
      return 0;
    }
    case WM_ACTIVATEAPP:
      if (w == g_host.main) Send(w, WM_ACTIVATEAPP, wParam, 0);
      return 0;
    case WM_SYSCOMMAND:
      // Full screen, the system's screen saver and monitor power commands
      // would start another saver over this one.
      if (HostCommandLine().mode == SaverMode::kFullScreen &&
          ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER))
        return 0;
      break;
    case WM_CLOSE:
      Send(w, WM_CLOSE);
      return 0;
    case WM_DESTROY:
      Send(w, WM_DESTROY);
      return 0;
    case WM_NCDESTROY:
      if (w->dc != nullptr) ReleaseDC(hwnd, w->dc);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      Forget(w);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterClasses() {
  WNDCLASSW main = {};
  main.style = CS_OWNDC | CS_DBLCLKS;
  main.lpfnWndProc = HostWindowProc;
  main.hInstance = g_host.instance;
  main.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  main.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  main.lpszClassName = kMainWindowClass;
  WNDCLASSW drawing = main;
  drawing.lpszClassName = kDrawingWindowClass;
  return RegisterClassW(&main) != 0 && RegisterClassW(&drawing) != 0;
}

// In full-screen mode a saver already running is brought to the front instead.
bool RaiseRunningSaver() {
  HWND running = FindWindowW(kMainWindowClass, kMainWindowTitle);
  if (running == nullptr) return false;
  SetForegroundWindow(running);
  return true;
}

void Complain(const char* text) { std::fprintf(stderr, "%s: %s\n", ProgramName(), text); }

// The main window of the mode: full screen over every monitor, a window of its
// own, or a child of the preview window that fills it.
bool CreateMainWindow() {
  auto main = std::make_unique<HostWindow>();
  main->proc = ScreenSaverProc;
  HostWindow* w = main.get();
  g_host.windows.push_back(std::move(main));
  g_host.main = w;
  const SaverMode mode = HostCommandLine().mode;
  DWORD style = 0, extendedStyle = 0;
  HWND parent = nullptr;
  const wchar_t* title = kMainWindowTitle;
  if (mode == SaverMode::kPreview) {
    parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(HostCommandLine().windowId));
    RECT client;
    if (!IsWindow(parent) || !GetClientRect(parent, &client)) {
      char text[96];
      std::snprintf(text, sizeof text, "there is no window 0x%lx to draw into", HostCommandLine().windowId);
      Complain(text);
      Forget(w);
      return false;
    }
    w->rect = {0, 0, client.right, client.bottom};
    style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  } else if (mode == SaverMode::kFullScreen) {
    w->rect = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    style = WS_POPUP | WS_CLIPCHILDREN;
    extendedStyle = WS_EX_TOPMOST;
  } else {
    const int width = std::min(1280, GetSystemMetrics(SM_CXSCREEN));
    const int height = std::min(720, GetSystemMetrics(SM_CYSCREEN));
    RECT outer = {0, 0, width, height};
    style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    w->rect = {0, 0, width, height};
    title = L"Skyloom";
    HWND hwnd = CreateWindowExW(0, kMainWindowClass, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, g_host.instance, w);
    if (hwnd == nullptr) {
      if (g_host.main == w) Forget(w);
      return false;
    }
    return true;
  }
  HWND hwnd = CreateWindowExW(extendedStyle, kMainWindowClass, title, style, w->rect.x, w->rect.y, w->rect.width,
                              w->rect.height, parent, nullptr, g_host.instance, w);
  // A window whose WM_CREATE refused is gone again, and its record with it.
  return hwnd != nullptr || g_host.main == nullptr;
}

int MessageLoop() {
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    TranslateMessage(&message);
    // The messages of our own windows (each frame's WM_PAINT among them) are
    // handed to their procedure here. DispatchMessageW calls a window
    // procedure as a callback out of the system, and 64-bit Windows, like
    // Wine, swallows an exception raised in such a callback: a fault in a
    // frame would go unreported and the saver would carry on.
    if (Record(message.hwnd) != nullptr) {
      HostWindowProc(message.hwnd, message.message, message.wParam, message.lParam);
    } else {
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int RunSaver() {
  g_host.instance = GetModuleHandleW(nullptr);
  if (HostCommandLine().mode == SaverMode::kXScreensaver) {
    Complain("there is no xscreensaver on this system");
    return 2;
  }
  if (HostCommandLine().mode == SaverMode::kFullScreen && RaiseRunningSaver()) return 0;
  if (!RegisterClasses()) {
    Complain("the window classes could not be registered");
    return 1;
  }
  POINT pointer;
  if (GetCursorPos(&pointer)) NotePointerStart(pointer.x, pointer.y);
  if (!CreateMainWindow()) return 1;
  HostWindow* main = g_host.main;
  if (main == nullptr) return 0;  // WM_CREATE answered -1: the program said why
  main->creating = false;
  if (HostCommandLine().mode == SaverMode::kFullScreen) {
    ShowWindow(main->hwnd, SW_SHOW);
    HWND front = main->hwnd;
    for (auto& w : g_host.windows) {
      if (!w->popup) continue;
      ShowWindow(w->hwnd, SW_SHOW);
      front = w->hwnd;
    }
    SetForegroundWindow(front);
    SetFocus(front);
  } else if (HostCommandLine().mode == SaverMode::kWindowed) {
    ShowWindow(main->hwnd, SW_SHOWNORMAL);
  }
  Send(main, WM_SIZE, 0, MakeSizeParam(main->rect.width, main->rect.height));
  return MessageLoop();
}

void DestroyAllWindows() {
  if (g_host.destroying) return;
  g_host.destroying = true;
  // The system destroys the main window's children with it, the main window's
  // WM_DESTROY first.
  if (g_host.main != nullptr && g_host.main->hwnd != nullptr) DestroyWindow(g_host.main->hwnd);
}

HostWindow* CreateHostWindow(HostWindow* parent, const WindowRect& rect, WindowProc proc, const char* title) {
  if (parent == nullptr || parent->hwnd == nullptr) return nullptr;
  auto window = std::make_unique<HostWindow>();
  window->parent = parent;
  window->proc = proc;
  window->rect = rect;
  HostWindow* w = window.get();
  g_host.windows.push_back(std::move(window));
  // Full screen, the drawing window is a popup owned by the main window and
  // laid over its client area instead of a child inside it: it looks the same,
  // stays above other windows with its topmost owner, and is shown with the
  // main window. Wine shows OpenGL drawing only in top-level windows, so the
  // saver can be seen there too. A preview must draw inside its host's window.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  POINT origin = {rect.x, rect.y};
  if (HostCommandLine().mode == SaverMode::kFullScreen && parent == g_host.main) {
    w->popup = true;
    style = WS_POPUP | WS_CLIPCHILDREN;
    ClientToScreen(parent->hwnd, &origin);
  }
  HWND hwnd = CreateWindowExW(0, kDrawingWindowClass, WideFromUtf8(title).c_str(), style, origin.x, origin.y,
                              rect.width, rect.height, parent->hwnd, nullptr, g_host.instance, w);
  if (hwnd == nullptr) {
    Forget(w);  // a refused WM_CREATE has already removed it
    return nullptr;
  }
  w->creating = false;
  Send(w, WM_SIZE, 0, MakeSizeParam(w->rect.width, w->rect.height));
  return w;
}

WindowRect ClientRect(HostWindow* window) { return {0, 0, window->rect.width, window->rect.height}; }

std::uint64_t NativeWindowId(HostWindow* window) {
  return window != nullptr ? reinterpret_cast<std::uintptr_t>(window->hwnd) : 0;
}

void InvalidateWindow(HostWindow* window) {
  if (window != nullptr && window->hwnd != nullptr) InvalidateRect(window->hwnd, nullptr, FALSE);
}

std::uint32_t TakeUnseenMilliseconds(HostWindow* window) {
  if (window == nullptr) return 0;
  TrackVisibility(window);
  return window->unseen.Take(MillisecondClock());
}

void PostCloseMessage(HostWindow* window) {
  if (window != nullptr && window->hwnd != nullptr) PostMessageW(window->hwnd, WM_CLOSE, 0, 0);
}

void PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

HostWindow* ForegroundWindow() { return g_host.main; }

void SetToolWindowStyle(HostWindow* window) {
  if (window == nullptr || window->hwnd == nullptr || GetParent(window->hwnd) != nullptr) return;
  SetWindowLongPtrW(window->hwnd, GWL_EXSTYLE, GetWindowLongPtrW(window->hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
}

void SetCursorHidden(HostWindow* window, bool hidden) {
  if (window == nullptr) return;
  window->cursorHidden = hidden;
  if (hidden) {
    POINT p;
    if (GetCursorPos(&p) && WindowFromPoint(p) == window->hwnd) SetCursor(nullptr);
  }
}

int ColourDepth(HostWindow* window) {
  HDC dc = window != nullptr && window->dc != nullptr ? window->dc : GetDC(nullptr);
  const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  if (window == nullptr || window->dc == nullptr) ReleaseDC(nullptr, dc);
  return bits;
}

namespace {

BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

}  // namespace

int MonitorCount() {
  int count = 0;
  EnumDisplayMonitors(nullptr, nullptr, CountMonitor, reinterpret_cast<LPARAM>(&count));
  return std::max(count, 1);
}

WindowRect PrimaryMonitorRect() {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  const POINT origin = {0, 0};
  if (!GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info))
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT& r = info.rcMonitor;
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

HostWindow* MainWindow() { return g_host.main; }

const char* XScreensaverWindowVariable() { return nullptr; }

const char* SaverUsage() { return "[/s | /p HWND | /c[:HWND] | /a | --window]"; }

const char* PasswordChangeText() { return "a screen saver password is not set here; Windows locks the screen itself"; }

}  // namespace platform
