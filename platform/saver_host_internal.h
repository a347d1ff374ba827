#pragma once
// Between the part of the screen-saver host that is the same on every desktop
// (platform/saver_host.cpp: the default window procedure, the modes) and the
// part each desktop has (windows, events, the message loop). Platform code only.
#include "platform/host_window.h"
#include "platform/saver_host.h"

namespace platform {

// Kept by the common part.
const SaverCommandLine& HostCommandLine();
// Full-screen behaviour: the saver ends on input.
bool EndsOnInput();
// Where the pointer was when the saver started; a later call changes nothing.
void NotePointerStart(int x, int y);

// Given by each desktop's part.
// The environment variable that names xscreensaver's window, or null where
// there is no xscreensaver.
const char* XScreensaverWindowVariable();
// The modes and what the password mode says on this desktop.
const char* SaverUsage();
const char* PasswordChangeText();
// Creates the main window for the mode and runs the message loop; answers the
// exit code.
int RunSaver();
HostWindow* MainWindow();
// Destroys every window of the saver, the main window first; the program's
// shutdown runs in their WM_DESTROY.
void DestroyAllWindows();

}  // namespace platform
