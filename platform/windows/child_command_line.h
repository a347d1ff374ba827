#pragma once
#include <string>
#include <vector>

namespace platform {

// The command line that hands `argv` to a new process so that it reads back
// exactly those arguments, split as CommandLineToArgvW and the C runtime's
// start-up code split it: the program's name taken literally (quoted when it
// holds a blank), every other argument quoted when it is empty or holds a
// blank or a quote, with a quote inside preceded by a backslash and the
// backslashes before a quote (or before the closing quote) doubled. False when
// there is no program name or a text cannot be passed at all (a quote in the
// program's name, a NUL character anywhere).
bool ChildCommandLine(const std::vector<std::string>& argv, std::wstring* commandLine);

}  // namespace platform
