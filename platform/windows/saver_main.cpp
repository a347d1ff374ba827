// The saver's entry point: the host reads the mode and runs it. A failing saver
// starts the program again with a private argument to report its failure. A
// program of the Windows subsystem: no console window opens with it.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/crash/crash_report.h"
#include "platform/program_arguments.h"
#include "platform/saver_host.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::vector<std::string> arguments = platform::ProgramArguments(__argc, __argv);
  std::vector<char*> pointers;
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());
  int reportExitCode = 0;
  if (RunCrashReportCommand(argc, pointers.data(), &reportExitCode)) return reportExitCode;
  return RunScreenSaverHost(argc, pointers.data());
}
