#pragma once
#include <string>
#include <vector>

// quillet, the relay: installed under another name beside the saver
// (skyloom.relay beside skyloom), it starts the saver with its own arguments
// and, while the saver runs as a screensaver, lives exactly as long as it.

// The program a relay at `relayPath` starts: the path with everything from the
// last "." of its file name removed. Empty, with the reason in *problem, when
// the file name holds no "." or nothing before it.
std::string RealProgramFor(const std::string& relayPath, std::string* problem);

// Whether the relay waits for the program: when the arguments hold "/S" or "/s"
// anywhere, or start the program as an xscreensaver hack (which xscreensaver
// ends with a signal to the relay). xscreensaverWindow: XSCREENSAVER_WINDOW,
// or null.
bool RelayWaits(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

// Starts the program and, when it waits, passes SIGTERM, SIGINT and SIGHUP on to
// it and ends once it has ended. Answers the exit code: 0, or 1 after a message
// on stderr when the program cannot be started or would be the relay itself.
int RunRelay(int argc, char** argv);
