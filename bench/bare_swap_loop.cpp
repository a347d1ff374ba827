// The limit of a display: a full-screen GLX window that only clears and swaps,
// until it is killed. For the peer benchmark.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

// The window has no exit path and runs until the process is killed; unlike the frame benchmark's
// bare loop it does not set the swap interval, so each swap follows the driver's default.
int main() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "bare_swap_loop: no display\n");
    return 1;
  }
  // The window covers the whole default screen.
  const int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 5, GLX_GREEN_SIZE, 5, GLX_BLUE_SIZE, 5, GLX_DEPTH_SIZE, 16, None};
  XVisualInfo* visual = glXChooseVisual(d, DefaultScreen(d), attributes);
  XSetWindowAttributes a = {};
  a.colormap = XCreateColormap(d, DefaultRootWindow(d), visual->visual, AllocNone);
  // With override_redirect the window manager neither decorates nor moves the window, so it stays
  // full-screen.
  a.override_redirect = True;
  Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                           visual->depth, InputOutput, visual->visual, CWColormap | CWOverrideRedirect, &a);
  XMapRaised(d, w);
  // Waits until the server has created and mapped the window before a context is bound to it.
  XSync(d, False);
  GLXContext context = glXCreateContext(d, visual, nullptr, True);
  glXMakeCurrent(d, w, context);
  glViewport(0, 0, width, height);
  for (;;) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glXSwapBuffers(d, w);
  }
}
