#pragma once
#include <string>
#include <vector>

// What the relay makes of its own path and its arguments: which program it
// starts, and whether it waits for it.

// The program a relay at `relayPath` starts: the path with everything from the
// last "." of its file name removed (on Windows replaced by ".exe", and ".exe"
// appended to a name without a "."). Empty, with the reason in *problem, when
// the file name holds nothing before its "." or, on Linux, no "." at all.
std::string RealProgramFor(const std::string& relayPath, std::string* problem);

// Whether the relay waits for the program: when the arguments hold "/S" or "/s"
// anywhere, or start the program full screen ("-s", "-S") or as an xscreensaver
// hack (which xscreensaver ends with a signal to the relay).
// xscreensaverWindow: XSCREENSAVER_WINDOW, or null.
bool RelayWaits(const std::vector<std::string>& arguments, const char* xscreensaverWindow);
