// Frame benchmark: frames per second of the saver's frame loop with an empty
// scene, against a bare clear-and-swap loop in a window of the same size, in one
// run on the current display. Prints both rates and their ratio.
//
//   DISPLAY=:1 build/bin/frame_bench [seconds]
//
// The saver part runs the real saver in a window ("--window") with private
// settings: vertical sync off, no frame sleep, auto-close after the given
// seconds.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "platform/saver_host.h"
#include "bench/private_settings.h"

namespace {

// Clears and swaps as fast as possible for `seconds`; answers frames per second.
double BareLoop(int width, int height, double seconds) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 0;
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 5, GLX_GREEN_SIZE, 5, GLX_BLUE_SIZE, 5, GLX_DEPTH_SIZE, 16, None};
  XVisualInfo* visual = glXChooseVisual(d, DefaultScreen(d), attributes);
  XSetWindowAttributes a = {};
  a.colormap = XCreateColormap(d, DefaultRootWindow(d), visual->visual, AllocNone);
  Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                           visual->depth, InputOutput, visual->visual, CWColormap, &a);
  XMapWindow(d, w);
  XSync(d, False);
  GLXContext context = glXCreateContext(d, visual, nullptr, True);
  glXMakeCurrent(d, w, context);
  using SwapIntervalMesa = int (*)(unsigned);
  if (auto swapInterval = reinterpret_cast<SwapIntervalMesa>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA"))))
    swapInterval(0);
  glViewport(0, 0, width, height);
  long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  while (elapsed < seconds) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glXSwapBuffers(d, w);
    ++frames;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  glXMakeCurrent(d, None, nullptr);
  glXDestroyContext(d, context);
  XDestroyWindow(d, w);
  XFree(visual);
  XCloseDisplay(d);
  return frames / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  RestartWithPrivateSettings(argv);

  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "frame_bench: needs a display\n");
    return 2;
  }
  VsyncEnabled.Set(0);
  FrameSleepTimeMs.Set(0);
  UCS.Set(10);  // past the first-run checks
  BCS.Set(seconds);
  char saverArg0[] = "skyloom";
  char saverArg1[] = "--window";
  char* saverArgs[] = {saverArg0, saverArg1, nullptr};
  if (RunScreenSaverHost(2, saverArgs) != 0) return 1;
  const double saverFps = g_frameClock.TotalFrames() / g_frameClock.SecondsSinceStart();
  const double bareFps = BareLoop(1280, 720, seconds);
  std::printf("empty scene:       %8.1f frames/s (%u frames in %.2f s)\n", saverFps, g_frameClock.TotalFrames(),
              g_frameClock.SecondsSinceStart());
  std::printf("clear-and-swap:    %8.1f frames/s\n", bareFps);
  std::printf("ratio:             %8.3f\n", bareFps > 0 ? saverFps / bareFps : 0.0);
  return 0;
}
