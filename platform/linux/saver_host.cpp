// The screen-saver host: main(), the main window, the message loop and the
// default window procedure, on Xlib.
#include "platform/saver_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/linux/host_window_internal.h"
#include "platform/process.h"
#include "platform/saver_host_internal.h"
#include "platform/window_messages.h"
#include "platform/linux/x_display.h"

namespace platform {
namespace {

const char* kMainWindowClass = "WindowsScreenSaverClass";
const char* kMainWindowTitle = "Screen Saver";

struct PostedMessage {
  HostWindow* window;
  unsigned message;
};

struct Host {
  Display* display = nullptr;
  HostWindow* main = nullptr;
  std::vector<std::unique_ptr<HostWindow>> windows;  // main first, then the program's
  Window foreignParent = 0;                          // preview or xscreensaver window
  Window watchedRoot = 0;                            // root whose children are watched (full screen)
  std::deque<PostedMessage> posted;
  bool quit = false;
  int exitCode = 0;
  bool destroying = false;
  Atom wmDeleteWindow = 0;
};

Host g_host;
volatile sig_atomic_t g_terminate = 0;
int g_wakePipe[2] = {-1, -1};

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // windows may vanish under us at any time

// The display server went away (or dropped us). Xlib ends the process when this
// handler returns, so it does not return: the program's shutdown runs as when
// its windows are destroyed, with every call to the display left out, and the
// saver ends as it would on input.
int XConnectionLost(Display*) {
  static bool lost = false;
  if (lost) _exit(g_host.exitCode);  // the shutdown itself hit the dead connection
  lost = true;
  std::fprintf(stderr, "%s: lost the connection to the display\n", program_invocation_short_name);
  ForgetLostDisplay();
  g_host.display = nullptr;
  DestroyAllWindows();
  std::fflush(nullptr);
  _exit(g_host.exitCode);
}

void OnTerminate(int) {
  g_terminate = 1;
  if (g_wakePipe[1] >= 0) {
    char c = 1;
    ssize_t ignored = write(g_wakePipe[1], &c, 1);
    (void)ignored;
  }
}

// A write to a pipe whose reader is gone (the external player, the FTP client)
// fails with EPIPE and says so; the signal itself must not end the saver. A
// handler rather than SIG_IGN, so that the programs the saver starts get the
// default back when they run.
void OnBrokenPipe(int) {}

// Every signal that would end the process is taken as a request to end the
// saver, so that its shutdown runs and the monitor's power saving comes back:
// those of session managers, xscreensaver and terminals (TERM, INT, HUP, QUIT),
// and USR1, USR2 and ALRM, whose default is to end the process as well and
// which the saver does not use itself.
void InstallSignalHandlers() {
  if (pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wakePipe[0] = g_wakePipe[1] = -1;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) sigaction(sig, &action, nullptr);
  action.sa_handler = OnBrokenPipe;
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

HostWindow* FindWindow(Window xid) {
  for (auto& w : g_host.windows) {
    if (w->xid == xid) return w.get();
  }
  return nullptr;
}

long Send(HostWindow* window, unsigned message, std::uintptr_t wParam = 0, long lParam = 0) {
  if (window == nullptr || window->proc == nullptr) return 0;
  return window->proc(window, message, wParam, lParam);
}

void SetTitleAndClass(Window xid, const char* title, const char* className) {
  XStoreName(g_host.display, xid, title);
  XClassHint hint;
  hint.res_name = program_invocation_short_name;
  hint.res_class = const_cast<char*>(className);
  XSetClassHint(g_host.display, xid, &hint);
  XChangeProperty(g_host.display, xid, XInternAtom(g_host.display, "_NET_WM_NAME", False),
                  XInternAtom(g_host.display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
  long pid = getpid();
  XChangeProperty(g_host.display, xid, XInternAtom(g_host.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
}

// The size of a window of another client, or false when it does not exist.
bool ForeignWindowSize(Window xid, int* width, int* height) {
  XWindowAttributes attributes;
  XSync(g_host.display, False);
  if (!XGetWindowAttributes(g_host.display, xid, &attributes)) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

// In full-screen mode a saver already running is brought to the front instead.
bool RaiseRunningSaver() {
  Window rootReturn, parentReturn, *children = nullptr;
  unsigned count = 0;
  Window root = DefaultRootWindow(g_host.display);
  if (!XQueryTree(g_host.display, root, &rootReturn, &parentReturn, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint = {nullptr, nullptr};
    char* name = nullptr;
    if (XGetClassHint(g_host.display, children[i], &hint)) {
      if (hint.res_class != nullptr && std::strcmp(hint.res_class, kMainWindowClass) == 0 &&
          XFetchName(g_host.display, children[i], &name) && name != nullptr &&
          std::strcmp(name, kMainWindowTitle) == 0) {
        XMapRaised(g_host.display, children[i]);
        XFlush(g_host.display);
        found = true;
      }
      if (name != nullptr) XFree(name);
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The main window of the mode: full screen, a window of its own, or a child of
// the preview or xscreensaver window that fills it.
bool CreateMainWindow() {
  Display* d = g_host.display;
  const int screen = DefaultScreen(d);
  auto main = std::make_unique<HostWindow>();
  main->proc = ScreenSaverProc;
  main->visual = DefaultVisual(d, screen);
  main->depth = DefaultDepth(d, screen);
  main->eventMask = KeyPressMask | ButtonPressMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask |
                    VisibilityChangeMask;
  const SaverMode mode = HostCommandLine().mode;
  if (mode == SaverMode::kPreview || mode == SaverMode::kXScreensaver) {
    Window parent = HostCommandLine().windowId ? HostCommandLine().windowId : DefaultRootWindow(d);
    int width = 0, height = 0;
    if (!ForeignWindowSize(parent, &width, &height)) {
      std::fprintf(stderr, "%s: there is no window 0x%lx to draw into\n", program_invocation_short_name, parent);
      return false;
    }
    g_host.foreignParent = parent;
    XSelectInput(d, parent, StructureNotifyMask);
    main->parentXid = parent;
    main->rect = {0, 0, width, height};
    main->fillsParent = true;
    // The host window decides about input; the saver only watches it.
    main->eventMask = StructureNotifyMask | VisibilityChangeMask;
  } else if (mode == SaverMode::kFullScreen) {
    main->parentXid = DefaultRootWindow(d);
    main->rect = {0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
  } else {
    main->parentXid = DefaultRootWindow(d);
    main->rect = {0, 0, std::min(1280, DisplayWidth(d, screen)), std::min(720, DisplayHeight(d, screen))};
  }
  XSetWindowAttributes a;
  std::memset(&a, 0, sizeof a);
  a.background_pixel = BlackPixel(d, screen);
  a.border_pixel = 0;
  a.event_mask = main->eventMask;
  a.override_redirect = mode == SaverMode::kFullScreen;
  main->xid = XCreateWindow(d, main->parentXid, main->rect.x, main->rect.y, static_cast<unsigned>(main->rect.width),
                            static_cast<unsigned>(main->rect.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWBorderPixel | CWEventMask | CWOverrideRedirect, &a);
  if (main->xid == 0) return false;
  SetTitleAndClass(main->xid, mode == SaverMode::kWindowed ? "Skyloom" : kMainWindowTitle, kMainWindowClass);
  g_host.wmDeleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, main->xid, &g_host.wmDeleteWindow, 1);
  g_host.main = main.get();
  g_host.windows.push_back(std::move(main));
  return true;
}

// Full screen, the saver stays above the ordinary windows of other programs,
// as a topmost window does. The player a playlist is handed to cannot be
// started hidden here, and its window would cover the scene. The root window's
// children tell when a window appears or is raised.
void WatchOtherWindows() {
  Display* d = g_host.display;
  const Window root = DefaultRootWindow(d);
  XWindowAttributes attributes;
  const long mask = XGetWindowAttributes(d, root, &attributes) ? attributes.your_event_mask : 0;
  XSelectInput(d, root, mask | SubstructureNotifyMask);
  g_host.watchedRoot = root;
}

// Raises the main window when an ordinary window can be seen above it. Windows
// that place themselves (override-redirect: menus, notifications, screen
// lockers) stay where they are: one that keeps itself on top as well would be
// fought for ever.
void KeepOnTop() {
  Display* d = g_host.display;
  Window rootReturn, parentReturn, *children = nullptr;
  unsigned count = 0;
  if (g_host.main == nullptr || !XQueryTree(d, g_host.watchedRoot, &rootReturn, &parentReturn, &children, &count))
    return;
  bool aboveMain = false, covered = false;
  // Bottom to top.
  for (unsigned i = 0; i < count && !covered; ++i) {
    if (children[i] == g_host.main->xid) {
      aboveMain = true;
    } else if (aboveMain) {
      XWindowAttributes attributes;
      covered = XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable &&
                !attributes.override_redirect;
    }
  }
  if (children != nullptr) XFree(children);
  if (covered) XRaiseWindow(d, g_host.main->xid);
}

// A change among the root window's children: one of them mapped, moved in the
// stacking order or resized.
void OnRootChildChanged(const XEvent& e) {
  Window child = 0;
  switch (e.type) {
    case MapNotify: child = e.xmap.window; break;
    case ConfigureNotify: child = e.xconfigure.window; break;
    case CirculateNotify: child = e.xcirculate.window; break;
    default: return;
  }
  if (g_host.main != nullptr && child != g_host.main->xid) KeepOnTop();
}

// True when the input focus is on a window of a program the saver started
// (the playlist's player). Such a program would have been started hidden, and
// its taking the focus is no doing of the user's.
bool FocusOnOwnProgram() {
  Display* d = g_host.display;
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(d, &focus, &revertTo);
  // Programs name their process on their top-level window; the focus may be
  // on a window inside it.
  const Window root = DefaultRootWindow(d);
  for (Window w = focus; w != None && w != PointerRoot && w != root;) {
    const long pid = WindowProcessId(d, w);
    if (pid > 0) return IsOwnDescendant(static_cast<int>(pid));
    Window rootReturn, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &rootReturn, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  return false;
}

void GrabInput() {
  Display* d = g_host.display;
  Window w = g_host.main->xid;
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  // Another client may hold a grab for a moment (a menu, the locker itself).
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (XGrabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) break;
    usleep(50000);
  }
  XGrabPointer(d, w, True, ButtonPressMask | PointerMotionMask, GrabModeAsync, GrabModeAsync, None, None,
               CurrentTime);
}

void RememberPointer() {
  Window rootReturn, childReturn;
  int x, y, winX, winY;
  unsigned mask;
  if (XQueryPointer(g_host.display, DefaultRootWindow(g_host.display), &rootReturn, &childReturn, &x, &y, &winX, &winY,
                    &mask))
    NotePointerStart(x, y);
}

unsigned VirtualKey(XKeyEvent* event) {
  KeySym sym = XLookupKeysym(event, 0);
  if (sym >= XK_a && sym <= XK_z) return static_cast<unsigned>('A' + (sym - XK_a));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<unsigned>('0' + (sym - XK_0));
  if (sym >= XK_F1 && sym <= XK_F12) return static_cast<unsigned>(VK_F1 + (sym - XK_F1));
  switch (sym) {
    case XK_space: return VK_SPACE;
    case XK_Escape: return VK_ESCAPE;
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: return VK_MENU;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    default: return VK_UNKNOWN;
  }
}

}  // namespace

// Calls WM_DESTROY on every window, main window first, and removes them. The
// program's shutdown runs in its windows' WM_DESTROY.
void DestroyAllWindows() {
  if (g_host.destroying) return;
  g_host.destroying = true;
  for (auto& w : g_host.windows) Send(w.get(), WM_DESTROY);
  for (auto it = g_host.windows.rbegin(); it != g_host.windows.rend(); ++it) {
    HostWindow* w = it->get();
    FreeOffscreenPixmap(w);
    if (g_host.display == nullptr) continue;
    if (!w->gone && w->xid != 0) XDestroyWindow(g_host.display, w->xid);
    if (w->colormap != 0) XFreeColormap(g_host.display, w->colormap);
  }
  if (g_host.display != nullptr) XFlush(g_host.display);
  g_host.windows.clear();
  g_host.main = nullptr;
  g_host.quit = true;  // without windows there is nothing left to run
}

namespace {

void FollowSize(HostWindow* parent, int width, int height) {
  for (auto& w : g_host.windows) {
    if (w->parent == parent && w->fillsParent && !w->gone) XResizeWindow(g_host.display, w->xid, width, height);
  }
}

void HandleConfigure(const XConfigureEvent& e) {
  if (e.window == g_host.foreignParent && g_host.main != nullptr) {
    XResizeWindow(g_host.display, g_host.main->xid, e.width, e.height);
    return;
  }
  HostWindow* w = FindWindow(e.window);
  if (w == nullptr || (w->rect.width == e.width && w->rect.height == e.height)) return;
  w->rect.width = e.width;
  w->rect.height = e.height;
  if (w->offscreen && w->format != 0) ResizeOffscreenPixmap(w);
  FollowSize(w, e.width, e.height);
  Send(w, WM_SIZE, 0, MakeSizeParam(e.width, e.height));
}

void Dispatch(XEvent* e) {
  if (g_host.watchedRoot != 0 && e->xany.window == g_host.watchedRoot) {
    OnRootChildChanged(*e);
    return;
  }
  HostWindow* w = FindWindow(e->xany.window);
  switch (e->type) {
    case KeyPress:
      Send(g_host.main, WM_KEYDOWN, VirtualKey(&e->xkey), 0);
      break;
    case ButtonPress: {
      unsigned message = e->xbutton.button == 3 ? WM_RBUTTONDOWN : e->xbutton.button == 1 ? WM_LBUTTONDOWN : WM_MBUTTONDOWN;
      Send(w ? w : g_host.main, message, 0, MakeSizeParam(e->xbutton.x, e->xbutton.y));
      break;
    }
    case MotionNotify:
      NotePointerStart(e->xmotion.x_root, e->xmotion.y_root);
      Send(w ? w : g_host.main, WM_MOUSEMOVE, 0,
           MakeSizeParam(e->xmotion.x_root, e->xmotion.y_root));
      break;
    case ConfigureNotify:
      HandleConfigure(e->xconfigure);
      break;
    case MapNotify:
      if (w) w->mapped = true;
      break;
    case UnmapNotify:
      if (w) w->mapped = false;
      if (w == g_host.main && HostCommandLine().mode == SaverMode::kFullScreen) Send(g_host.main, WM_ACTIVATEAPP, 0);
      break;
    case VisibilityNotify:
      if (w) w->obscured = e->xvisibility.state == VisibilityFullyObscured;
      break;
    case FocusOut:
      if (w == g_host.main && HostCommandLine().mode == SaverMode::kFullScreen &&
          (e->xfocus.mode == NotifyNormal || e->xfocus.mode == NotifyWhileGrabbed) &&
          e->xfocus.detail != NotifyInferior && e->xfocus.detail != NotifyPointer) {
        if (FocusOnOwnProgram()) {
          XSetInputFocus(g_host.display, g_host.main->xid, RevertToParent, CurrentTime);
        } else {
          Send(g_host.main, WM_ACTIVATEAPP, 0);
        }
      }
      break;
    case DestroyNotify:
      // The window we draw into went away (preview closed, xscreensaver done).
      if (w != nullptr && !g_host.destroying) {
        w->gone = true;
        if (w == g_host.main) {
          for (auto& other : g_host.windows) other->gone = true;  // the server took the children with it
        }
        DestroyAllWindows();
      }
      break;
    case ClientMessage:
      if (static_cast<Atom>(e->xclient.data.l[0]) == g_host.wmDeleteWindow) PostCloseMessage(g_host.main);
      break;
    default:
      break;
  }
}

void DeliverPosted() {
  while (!g_host.posted.empty() && !g_host.quit) {
    PostedMessage m = g_host.posted.front();
    g_host.posted.pop_front();
    if (m.message == WM_QUIT) {
      g_host.quit = true;
      break;
    }
    Send(m.window, m.message);
  }
}

bool CanBeSeen(const HostWindow& w) {
  return g_host.main != nullptr && g_host.main->mapped && w.mapped && !w.obscured && !w.gone;
}

// Follows each window's visibility after the events of one pass, so that the
// time in which it could not be painted can be left out of frame-rate figures.
void TrackVisibility() {
  const std::uint32_t now = MillisecondClock();
  for (auto& w : g_host.windows) w->unseen.Follow(!CanBeSeen(*w), now);
}

// The drawing window wants a frame and can be seen.
HostWindow* WindowToPaint() {
  if (g_host.main == nullptr || !g_host.main->mapped) return nullptr;
  for (auto& w : g_host.windows) {
    if (w.get() != g_host.main && w->invalidated && CanBeSeen(*w)) return w.get();
  }
  return nullptr;
}

void WaitForEvents() {
  pollfd fds[2] = {{ConnectionNumber(g_host.display), POLLIN, 0}, {g_wakePipe[0], POLLIN, 0}};
  poll(fds, g_wakePipe[0] >= 0 ? 2 : 1, -1);
  if (g_wakePipe[0] >= 0 && (fds[1].revents & POLLIN)) {
    char buf[16];
    while (read(g_wakePipe[0], buf, sizeof buf) > 0) {
    }
  }
}

int MessageLoop() {
  while (!g_host.quit) {
    if (g_terminate) {
      g_terminate = 0;
      PostCloseMessage(g_host.main);
    }
    DeliverPosted();
    while (!g_host.quit && XPending(g_host.display) > 0) {
      XEvent e;
      XNextEvent(g_host.display, &e);
      Dispatch(&e);
      DeliverPosted();
    }
    if (g_host.quit) break;
    TrackVisibility();
    if (HostWindow* w = WindowToPaint()) {
      w->invalidated = false;
      Send(w, WM_PAINT);
    } else if (g_host.posted.empty()) {
      XFlush(g_host.display);
      if (XPending(g_host.display) == 0) WaitForEvents();
    }
  }
  return g_host.exitCode;
}

}  // namespace

int RunSaver() {
  g_host.display = SharedDisplay();
  if (g_host.display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display \"%s\"\n", program_invocation_short_name, XDisplayName(nullptr));
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  XSetIOErrorHandler(XConnectionLost);
  if (HostCommandLine().mode == SaverMode::kFullScreen && RaiseRunningSaver()) return 0;
  InstallSignalHandlers();
  if (!CreateMainWindow()) return 1;
  RememberPointer();
  if (Send(g_host.main, WM_CREATE) == -1) {
    XDestroyWindow(g_host.display, g_host.main->xid);
    XFlush(g_host.display);
    return 0;
  }
  // Windows that came while the saver started (the playlist's player) are
  // covered as it maps raised; those that come later, as they come.
  if (HostCommandLine().mode == SaverMode::kFullScreen) WatchOtherWindows();
  XMapRaised(g_host.display, g_host.main->xid);
  if (HostCommandLine().mode == SaverMode::kFullScreen) GrabInput();
  Send(g_host.main, WM_SIZE, 0, MakeSizeParam(g_host.main->rect.width, g_host.main->rect.height));
  return MessageLoop();
}

HostWindow* CreateHostWindow(HostWindow* parent, const WindowRect& rect, WindowProc proc, const char* title) {
  Display* d = g_host.display;
  auto window = std::make_unique<HostWindow>();
  window->parent = parent;
  window->proc = proc;
  window->rect = rect;
  window->visual = DefaultVisual(d, DefaultScreen(d));
  window->depth = DefaultDepth(d, DefaultScreen(d));
  // In preview and xscreensaver modes clicks and movement belong to the host
  // window's owner.
  window->eventMask = StructureNotifyMask | VisibilityChangeMask;
  if (EndsOnInput()) window->eventMask |= ButtonPressMask | PointerMotionMask;
  window->offscreen = g_host.foreignParent != 0;
  window->fillsParent = parent != nullptr && rect.x == 0 && rect.y == 0 && rect.width == parent->rect.width &&
                        rect.height == parent->rect.height;
  if (!CreateXWindow(window.get())) return nullptr;
  XStoreName(d, window->xid, title);
  HostWindow* w = window.get();
  g_host.windows.push_back(std::move(window));
  if (Send(w, WM_CREATE) == -1) {
    XDestroyWindow(d, w->xid);
    g_host.windows.pop_back();
    return nullptr;
  }
  XMapWindow(d, w->xid);
  Send(w, WM_SIZE, 0, MakeSizeParam(w->rect.width, w->rect.height));
  return w;
}

WindowRect ClientRect(HostWindow* window) { return {0, 0, window->rect.width, window->rect.height}; }

std::uint32_t TakeUnseenMilliseconds(HostWindow* window) {
  // A window still unseen here was sent a paint by hand.
  return window == nullptr ? 0 : window->unseen.Take(MillisecondClock());
}

void InvalidateWindow(HostWindow* window) {
  if (window != nullptr) window->invalidated = true;
}

void PostCloseMessage(HostWindow* window) {
  if (window != nullptr) g_host.posted.push_back({window, WM_CLOSE});
}

void PostQuitMessage(int exitCode) {
  g_host.exitCode = exitCode;
  g_host.posted.push_back({nullptr, WM_QUIT});
}

HostWindow* ForegroundWindow() { return g_host.main; }

void SetToolWindowStyle(HostWindow* window) {
  Display* d = g_host.display;
  Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  Atom skip[2] = {XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False), XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False)};
  XChangeProperty(d, window->xid, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(skip), 2);
}

int ColourDepth(HostWindow* window) { return window->depth; }

int MonitorCount() {
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(g_host.display, DefaultRootWindow(g_host.display), True, &count);
  if (monitors != nullptr) XRRFreeMonitors(monitors);
  return std::max(count, 1);
}

WindowRect PrimaryMonitorRect() {
  Display* d = g_host.display;
  WindowRect rect = {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  for (int i = 0; i < count; ++i) {
    if (monitors[i].primary || i == 0) rect = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
    if (monitors[i].primary) break;
  }
  if (monitors != nullptr) XRRFreeMonitors(monitors);
  return rect;
}

HostWindow* MainWindow() { return g_host.main; }

const char* XScreensaverWindowVariable() { return "XSCREENSAVER_WINDOW"; }

const char* SaverUsage() { return "[/s | /p ID | /c | /a | --window | --root | --window-id ID]"; }

const char* PasswordChangeText() {
  return "a screen saver password is not set here; use your desktop's screen locker";
}

}  // namespace platform
