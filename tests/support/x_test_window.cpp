// Test helper: plays the host of a preview or the xscreensaver daemon. Creates a
// mapped top-level window of the given size, prints its id, and keeps it until
// the helper is killed, when the display server destroys it.
//
//   x_test_window WIDTH HEIGHT [X Y]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 3;
  const int x = argc > 4 ? std::atoi(argv[3]) : 0, y = argc > 4 ? std::atoi(argv[4]) : 0;
  XSetWindowAttributes a;
  a.background_pixel = WhitePixel(d, DefaultScreen(d));
  a.override_redirect = True;  // placed exactly where asked, with or without a window manager
  Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(std::atoi(argv[1])),
                           static_cast<unsigned>(std::atoi(argv[2])), 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWBackPixel | CWOverrideRedirect, &a);
  XMapWindow(d, w);
  XSync(d, False);
  std::printf("%lu\n", w);
  std::fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
  }
}
