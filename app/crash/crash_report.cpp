#include "app/crash/crash_report.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/crash/crash_dump.h"
#include "app/crash/crash_facts.h"
#include "app/crash/crash_report_arguments.h"
#include "app/crash/crash_message.h"
#include "app/crash/report_upload.h"
#include "app/settings/settings_catalogue.h"
#include "common/product_info.h"
#include "platform/foreign_window.h"
#include "platform/message_box.h"
#include "platform/monitor_power.h"
#include "platform/process.h"

namespace {

// The failing process allows us to read it right after starting us: a moment
// of refusal is waited out. The system may refuse for good (a ptrace scope
// that forbids it, a process that is not dumpable): false, with the reason.
bool ReadFacts(int processId, std::uint64_t address, CrashFacts* facts, std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    iovec local = {facts, sizeof *facts};
    iovec remote = {reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), sizeof *facts};
    errno = 0;
    if (process_vm_readv(processId, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof *facts)) {
      // The failed process's memory may be damaged: its texts end within their fields here.
      for (char* text : {facts->glVendor, facts->glRenderer, facts->glVersion}) text[CrashFacts::kTextSize - 1] = '\0';
      if (facts->magic == CrashFacts::kMagic) return true;
      *why = "no crash facts at that address";
      return false;
    }
    const int error = errno;
    *why = error != 0 ? std::strerror(error) : "a short read";
    if (error != EPERM || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The faulting address as an offset into the module it lies in: modules load
// at other addresses on every run, and the same fault must be known again.
std::uint64_t ModuleOffset(int processId, std::uint64_t address) {
  std::ifstream maps("/proc/" + std::to_string(processId) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::uint64_t start = 0, end = 0, offset = 0;
    if (std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64 " %*s %" SCNx64, &start, &end, &offset) != 3) continue;
    if (address >= start && address < end) return address - start + offset;
  }
  return address;
}

}  // namespace

int RunCrashReport(const char* processText, const char* factsText) {
  int processId = 0;
  std::uint64_t address = 0;
  // The failing saver starts us itself: any other process is none of ours to
  // report on, hide windows of or write an error report about.
  if (!ParseCrashReportArguments(processText, factsText, &processId, &address) || processId != getppid()) {
    std::fprintf(stderr, "%s: this argument is for the program's own use\n", program_invocation_short_name);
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
    faultOffset = ModuleOffset(processId, facts.codeAddress);
    input.newFaultAddress = faultOffset != ExceptionAddress.Get();
    input.glVendor = facts.glVendor;
    input.glRenderer = facts.glRenderer;
    input.glVersion = facts.glVersion;
  } else {
    // Nothing is known of the failure itself; the saver stored the driver's
    // name when it started.
    std::fprintf(stderr, "%s: could not read the failed process %d: %s\n", program_invocation_short_name, processId,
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
    std::fprintf(stderr, "%s: an error report with what could be seen is at %s\n", program_invocation_short_name,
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
    const std::string folder = dumpPath.substr(0, dumpPath.rfind('/'));
    if (StartReportUpload(folder.empty() ? "/" : folder, dumpName))
      ExceptionAddress.Set(static_cast<std::uint32_t>(faultOffset), static_cast<std::uint32_t>(faultOffset >> 32));
  }
  return 0;
}
