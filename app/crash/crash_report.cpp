#include "app/crash/crash_report.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/crash/crash_dump.h"
#include "app/crash/crash_facts.h"
#include "app/crash/crash_message.h"
#include "app/crash/crash_report_arguments.h"
#include "app/crash/crash_report_filter.h"
#include "app/crash/report_upload.h"
#include "app/settings/settings_catalogue.h"
#include "common/product_info.h"
#include "platform/failed_process.h"
#include "platform/foreign_window.h"
#include "platform/message_box.h"
#include "platform/monitor_power.h"
#include "platform/system_info.h"

namespace {

// False, with the reason, when the system does not let us read the failed
// process or what lies at the address is no crash facts.
bool ReadFacts(int processId, std::uint64_t address, CrashFacts* facts, std::string* why) {
  if (!platform::ReadFailedProcess(processId, address, facts, sizeof *facts, why)) return false;
  // The failed process's memory may be damaged: its texts end within their fields here.
  for (char* text : {facts->glVendor, facts->glRenderer, facts->glVersion}) text[CrashFacts::kTextSize - 1] = '\0';
  if (facts->magic == CrashFacts::kMagic) return true;
  *why = "no crash facts at that address";
  return false;
}

}  // namespace

bool RunCrashReportCommand(int argc, char** argv, int* exitCode) {
  if (argc < 2 || std::strcmp(argv[1], kCrashReportArgument) != 0) return false;
  *exitCode = argc == 4 ? RunCrashReport(argv[2], argv[3]) : RunCrashReport("", "");
  return true;
}

int RunCrashReport(const char* processText, const char* factsText) {
  int processId = 0;
  std::uint64_t address = 0;
  // The failing saver starts us itself: any other process is none of ours to
  // report on, hide windows of or write an error report about.
  if (!ParseCrashReportArguments(processText, factsText, &processId, &address) || !platform::IsParentProcess(processId)) {
    std::fprintf(stderr, "%s: this argument is for the program's own use\n", platform::ProgramName());
    return 2;
  }
  CrashFacts facts = {};
  std::string unreadWhy;
  const bool known = ReadFacts(processId, address, &facts, &unreadWhy);

  CrashMessageInput input;
  std::uint64_t faultOffset = 0;
  if (known) {
    input.code = facts.code;
    input.parameterCount = facts.parameterCount;
    input.parameters[0] = facts.parameters[0];
    input.parameters[1] = facts.parameters[1];
    // Where in its module the fault lies: the same on every run, so that a
    // fault already sent is known again.
    faultOffset = platform::ModuleOffset(processId, facts.codeAddress);
    input.newFaultAddress = faultOffset != ExceptionAddress.Get();
    input.glVendor = facts.glVendor;
    input.glRenderer = facts.glRenderer;
    input.glVersion = facts.glVersion;
  } else {
    // Nothing is known of the failure itself; the saver stored the driver's
    // name when it started.
    std::fprintf(stderr, "%s: could not read the failed process %d: %s\n", platform::ProgramName(), processId,
                 unreadWhy.c_str());
    facts = CrashFacts{};
    input.haveRecord = false;
    input.glVendor = OpenGLVendor.Get()[0] != '\0' ? OpenGLVendor.Get() : "unknown";
    input.glRenderer = "unknown";
    input.glVersion = "unknown";
  }
  CrashMessage message = ComposeCrashMessage(input);

  std::string dumpName, dumpPath;
  if (message.offerReport) {
    if (WriteCrashDump(&facts, "", processId, &dumpName, &dumpPath)) {
      message.text += ReportWrittenText(dumpPath);
    } else {
      message.offerReport = false;
    }
  } else if (!known && WriteCrashDump(nullptr, unreadWhy, processId, &dumpName, &dumpPath)) {
    // Kept for whoever helps the user, never offered: what the system lets us
    // see of the failed process, its modules and the settings.
    std::fprintf(stderr, "%s: an error report with what could be seen is at %s\n", platform::ProgramName(),
                 dumpPath.c_str());
  }

  // The failed saver's windows leave the screen (and its grabs end with them)
  // and what it changed of the display is put back. (Its music player ends
  // with it.) Unread, its windows are found by their owner; what it changed
  // of the display's power saving is not known and stays.
  const std::vector<std::uint64_t> windows =
      known ? std::vector<std::uint64_t>(std::begin(facts.windows), std::end(facts.windows))
            : platform::WindowsOfProcess(processId);
  for (std::uint64_t window : windows) platform::HideForeignWindow(window);
  if (facts.restorePowerOff) platform::SetMonitorPowerOffActive(true);
  if (facts.restoreLowPower) platform::SetMonitorLowPowerActive(true);

  std::fprintf(stderr, "%s\n", message.text.c_str());
  const platform::MessageAnswer answer = platform::ShowMessageBox(
      kProductInfo.productName, message.text, platform::MessageIcon::kWarning,
      message.offerReport ? platform::MessageButtons::kYesNo : platform::MessageButtons::kOk);
  if (message.offerReport && answer == platform::MessageAnswer::kYes) {
    std::string why;
    if (StartReportUpload(dumpPath, &why)) {
      ExceptionAddress.Set(static_cast<std::uint32_t>(faultOffset), static_cast<std::uint32_t>(faultOffset >> 32));
    } else {
      // Not sent: the same fault offers the report again next time.
      const std::string text = UploadFailedText(why, dumpPath);
      std::fprintf(stderr, "%s\n", text.c_str());
      platform::ShowMessageBox(kProductInfo.productName, text, platform::MessageIcon::kWarning,
                               platform::MessageButtons::kOk);
    }
  }
  return 0;
}
