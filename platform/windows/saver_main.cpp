// The saver's entry point: the host reads the mode and runs it. A failing saver
// starts the program again with a private argument to report its failure. A
// program of the Windows subsystem: no console window opens with it.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/crash/crash_report.h"
#include "platform/saver_host.h"
#include "platform/windows/wide_text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(platform::Utf8FromWide(wide[i]));
  if (wide != nullptr) LocalFree(wide);
  std::vector<char*> pointers;
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());
  int reportExitCode = 0;
  if (RunCrashReportCommand(argc, pointers.data(), &reportExitCode)) return reportExitCode;
  return RunScreenSaverHost(argc, pointers.data());
}
