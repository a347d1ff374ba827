// Test helper: plays a program that shows a window of its own, such as the
// player a playlist is handed to. Maps an ordinary top-level window (one a
// window manager would manage) that names its process in _NET_WM_PID, raises it
// and takes the input focus as a program presenting its window does, then
// writes the window's id to ID_FILE and keeps the window until it is ended.
//
//   x_test_player ID_FILE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 3;
  XSetWindowAttributes a;
  a.background_pixel = WhitePixel(d, DefaultScreen(d));
  a.event_mask = StructureNotifyMask;
  const Window w = XCreateWindow(d, DefaultRootWindow(d), 100, 100, 400, 300, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixel | CWEventMask, &a);
  XStoreName(d, w, "Player");
  long pid = getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XMapRaised(d, w);
  for (XEvent e; XNextEvent(d, &e), e.type != MapNotify;) {
  }
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  // Written aside and renamed: whoever sees the file sees all of it.
  const std::string file = argv[1], partial = file + ".new";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr) return 4;
  std::fprintf(out, "%lu\n", w);
  if (std::fclose(out) != 0 || std::rename(partial.c_str(), file.c_str()) != 0) return 4;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
}
