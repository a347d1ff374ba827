#pragma once
#include <string>
#include <vector>

namespace platform {

// The arguments of a console program's main, the program's name first, as
// UTF-8 text. On Linux they are argv as given; on Windows the C runtime hands
// main its arguments in the system's code page, so they are read again from
// the wide command line the program was started with.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
