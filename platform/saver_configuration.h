#pragma once
#include <string>

namespace platform {

// Opens the saver's configuration as the desktop's own screen saver settings
// would, and returns at once without waiting for it or reporting a failure.
//
// Linux: starts `saverProgram` with "/c", detached. Windows: the shell's
// "config" verb on `screenSaverFile` (for example "Skyloom.scr"), named
// without a folder so that the shell finds it as it finds any file named so:
// in the current folder, then on the system's search path, which holds the
// system folder where installed screen savers lie; `saverProgram` is not used.
// A failure leaves only what the shell itself shows.
void OpenSaverConfiguration(const std::string& saverProgram, const std::string& screenSaverFile);

}  // namespace platform
