// A preloaded library that gives the program a display with monitor power
// saving (DPMS), which Xvfb lacks. The state lives in the file named by
// SKYLOOM_FAKE_DPMS, "on" or "off", so that it outlives the program's
// connections, as the server's own does, and a test can read it.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* StateFile() { return std::getenv("SKYLOOM_FAKE_DPMS"); }

bool Enabled() {
  char state[8] = {};
  if (FILE* f = std::fopen(StateFile(), "r")) {
    if (std::fgets(state, sizeof state, f) == nullptr) state[0] = '\0';
    std::fclose(f);
  }
  return std::strncmp(state, "on", 2) == 0;
}

Status Store(Display* display, const char* state) {
  if (display == nullptr) return 0;
  FILE* f = std::fopen(StateFile(), "w");
  if (f == nullptr) return 0;
  std::fprintf(f, "%s\n", state);
  std::fclose(f);
  return 1;
}

}  // namespace

extern "C" {

Bool DPMSQueryExtension(Display* display, int* eventBase, int* errorBase) {
  *eventBase = *errorBase = 0;
  return display != nullptr;
}

Bool DPMSCapable(Display* display) { return display != nullptr; }

Status DPMSInfo(Display* display, CARD16* level, BOOL* enabled) {
  if (display == nullptr) return 0;
  *level = DPMSModeOn;
  *enabled = Enabled();
  return 1;
}

Status DPMSEnable(Display* display) { return Store(display, "on"); }
Status DPMSDisable(Display* display) { return Store(display, "off"); }

}  // extern "C"
