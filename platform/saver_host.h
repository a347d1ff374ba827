#pragma once
#include <cstdint>
#include <string>

#include "platform/host_window.h"

// The screen-saver host: it owns main(), reads the mode from the command line,
// creates the main window, runs the message loop and ends the saver on input.
// The program supplies the three functions below, as a screen saver supplies
// them to its desktop's screen-saver library.
//
// Full screen, the main window stays above the ordinary windows of other
// programs, as a topmost window does, and a program the saver started (the
// playlist's player) taking the focus does not end the saver: on this platform
// such a program cannot be started hidden.

long ScreenSaverProc(platform::HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam);
long ScreenSaverConfigureDialog(platform::HostWindow* dialog, unsigned message, std::uintptr_t wParam, long lParam);
bool RegisterDialogClasses();

// Default processing for the program's window procedures: ends the saver on a
// key press, a mouse button, mouse movement beyond a small threshold or loss of
// the full-screen window (nothing of this in preview and xscreensaver modes),
// closes windows on WM_CLOSE and ends the message loop on WM_DESTROY.
long DefScreenSaverProc(platform::HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam);

namespace platform {

enum class SaverMode { kFullScreen, kPreview, kConfigure, kPasswordChange, kXScreensaver, kWindowed, kBadArguments };

struct SaverCommandLine {
  SaverMode mode = SaverMode::kConfigure;
  unsigned long windowId = 0;  // preview parent, or xscreensaver's window (0: the root window)
  std::string error;           // why the arguments are bad
};

// xscreensaverWindow: the XSCREENSAVER_WINDOW variable, or null.
SaverCommandLine ParseSaverCommandLine(int argc, const char* const* argv, const char* xscreensaverWindow);

// True in preview mode (the child-preview flag).
bool IsPreview();
// The window that asked for the configuration dialog ("/c:ID"), or 0.
unsigned long ConfigureOwnerWindow();

}  // namespace platform

// Reads the mode from the command line and runs it; answers the exit code.
int RunScreenSaverHost(int argc, char** argv);
