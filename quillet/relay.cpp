/*
 * Finds the program from the relay's own path and refuses to start itself. It passes every
 * argument after its own name on, and waits where they call for a screensaver run. Each failure
 * prints one line on stderr and answers 1.
 */
#include "quillet/relay.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/program_arguments.h"
#include "platform/program_relay.h"
#include "platform/system_info.h"
#include "quillet/relay_arguments.h"

int RunRelay(int argc, char** argv) {
  const std::string self = platform::ProgramPath();
  std::string problem;
  const std::string program = RealProgramFor(self, &problem);
  if (program.empty()) {
    std::fprintf(stderr, "quillet: %s\n", problem.c_str());
    return 1;
  }
  if (platform::SameFile(program, self)) {
    std::fprintf(stderr, "quillet: %s is this relay itself; it would only start itself again\n", program.c_str());
    return 1;
  }
  std::vector<std::string> command = platform::ProgramArguments(argc, argv);
  // Drops the relay's own name; an empty list gives no arguments.
  const std::vector<std::string> arguments(command.begin() + (command.empty() ? 0 : 1), command.end());
  const bool wait = RelayWaits(arguments, std::getenv("XSCREENSAVER_WINDOW"));
  command.assign(1, program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  if (!platform::RelayProgram("quillet", command, wait)) {
    std::fprintf(stderr, "quillet: could not start %s: %s\n", program.c_str(),
                 platform::PathExists(program) ? "it would not run" : "there is no such file");
    return 1;
  }
  return 0;
}
