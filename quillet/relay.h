#pragma once

// quillet, the relay: installed under another name beside the saver
// (skyloom.relay beside skyloom, Skyloom.scr beside Skyloom.exe), it starts
// the saver with its own arguments and, while the saver runs as a
// screensaver, lives exactly as long as it.

// Starts the program and, when it waits, ends once the program has ended.
// Answers the exit code: 0, or 1 after a message on stderr when the program
// cannot be started or would be the relay itself.
int RunRelay(int argc, char** argv);
