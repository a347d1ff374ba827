// The part of the screen-saver host that is the same on every desktop: the
// modes of the command line and the default window procedure.
#include "platform/saver_host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/saver_host_internal.h"
#include "platform/system_info.h"
#include "platform/window_messages.h"

namespace platform {
namespace {

// Moving more than this on either axis ends the saver: from (100,100), (106,100) ends it and
// (105,105) does not.
const int kMouseThreshold = 5;  // pixels the pointer may wander before the saver ends

// Set once by RunScreenSaverHost before any mode runs; every mode query reads it.
SaverCommandLine g_commandLine;
// Only the first NotePointerStart call is kept.
bool g_pointerKnown = false;
int g_pointerX = 0, g_pointerY = 0;

}  // namespace

const SaverCommandLine& HostCommandLine() { return g_commandLine; }

// Preview, configure and xscreensaver modes ignore input.
bool EndsOnInput() { return g_commandLine.mode == SaverMode::kFullScreen || g_commandLine.mode == SaverMode::kWindowed; }

void NotePointerStart(int x, int y) {
  if (g_pointerKnown) return;
  g_pointerX = x;
  g_pointerY = y;
  g_pointerKnown = true;
}

bool IsPreview() { return g_commandLine.mode == SaverMode::kPreview; }

unsigned long ConfigureOwnerWindow() {
  // Answers the window id only in configure mode.
  return g_commandLine.mode == SaverMode::kConfigure ? g_commandLine.windowId : 0;
}

}  // namespace platform

// Every message answers 0. WM_CLOSE and WM_DESTROY are handled in every mode.
long DefScreenSaverProc(platform::HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam) {
  switch (message) {
    case WM_CLOSE:
      platform::DestroyAllWindows();
      return 0;
    case WM_DESTROY:
      platform::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  if (!platform::EndsOnInput()) return 0;
  switch (message) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Posted, so the saver ends from the message loop and not inside this handler.
      platform::PostCloseMessage(platform::MainWindow());
      return 0;
    case WM_ACTIVATEAPP:
      // A zero wParam means the application is losing activation.
      if (wParam == 0) platform::PostCloseMessage(platform::MainWindow());
      return 0;
    case WM_MOUSEMOVE: {
      // lParam holds the pointer's position on the screen.
      const int x = static_cast<short>(LowWord(lParam)), y = static_cast<short>(HighWord(lParam));
      if (std::abs(x - platform::g_pointerX) > platform::kMouseThreshold ||
          std::abs(y - platform::g_pointerY) > platform::kMouseThreshold)
        platform::PostCloseMessage(platform::MainWindow());
      return 0;
    }
    default:
      (void)window;
      return 0;
  }
}

int RunScreenSaverHost(int argc, char** argv) {
  using platform::SaverMode;
  const char* variable = platform::XScreensaverWindowVariable();
  // The xscreensaver variable is read only where the desktop names one; otherwise null is passed.
  platform::g_commandLine =
      platform::ParseSaverCommandLine(argc, argv, variable != nullptr ? std::getenv(variable) : nullptr);
  const char* name = platform::ProgramName();
  switch (platform::g_commandLine.mode) {
    case SaverMode::kBadArguments:
      std::fprintf(stderr, "%s: %s\n", name, platform::g_commandLine.error.c_str());
      std::fprintf(stderr, "usage: %s %s\n", name, platform::SaverUsage());
      return 2;
    case SaverMode::kPasswordChange:
      std::fprintf(stderr, "%s: %s\n", name, platform::PasswordChangeText());
      return 0;
    case SaverMode::kConfigure: {
      if (!RegisterDialogClasses()) return 1;
      // The dialog is driven directly, with no window. A -1 from WM_INITDIALOG means it failed,
      // and the exit code is 1.
      const long shown = ScreenSaverConfigureDialog(nullptr, WM_INITDIALOG, 0, 0);
      ScreenSaverConfigureDialog(nullptr, WM_DESTROY, 0, 0);
      return shown == -1 ? 1 : 0;
    }
    default:
      // Full-screen, preview, windowed and xscreensaver modes run the window and its message loop.
      return platform::RunSaver();
  }
}
