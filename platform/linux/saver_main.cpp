// The saver's entry point: the host reads the mode and runs it. A failing saver
// starts the program again with a private argument to report its failure.
#include "app/crash/crash_report.h"
#include "platform/saver_host.h"
#include "platform/session_bus.h"

int main(int argc, char** argv) {
  platform::UseOnlyAnnouncedSessionBus();
  int reportExitCode = 0;
  if (RunCrashReportCommand(argc, argv, &reportExitCode)) return reportExitCode;
  return RunScreenSaverHost(argc, argv);
}
