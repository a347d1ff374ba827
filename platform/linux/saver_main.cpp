// The saver's entry point: the host reads the mode and runs it. A failing saver
// starts the program again with a private argument to report its failure.
#include <cstring>

#include "app/crash/crash_report.h"
#include "app/crash/crash_report_filter.h"
#include "platform/saver_host.h"
#include "platform/session_bus.h"

int main(int argc, char** argv) {
  platform::UseOnlyAnnouncedSessionBus();
  if (argc >= 2 && std::strcmp(argv[1], kCrashReportArgument) == 0) {
    return argc == 4 ? RunCrashReport(argv[2], argv[3]) : RunCrashReport("", "");
  }
  return RunScreenSaverHost(argc, argv);
}
