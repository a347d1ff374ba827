#include "app/crash/crash_report.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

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
// of refusal is waited out.
bool ReadFacts(int processId, std::uint64_t address, CrashFacts* facts) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    iovec local = {facts, sizeof *facts};
    iovec remote = {reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), sizeof *facts};
    if (process_vm_readv(processId, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof *facts)) {
      // The failed process's memory may be damaged: its texts end within their fields here.
      for (char* text : {facts->glVendor, facts->glRenderer, facts->glVersion}) text[CrashFacts::kTextSize - 1] = '\0';
      return facts->magic == CrashFacts::kMagic;
    }
    if (errno != EPERM || std::chrono::steady_clock::now() >= deadline) return false;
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
  CrashFacts facts = {};
  if (!ParseCrashReportArguments(processText, factsText, &processId, &address)) {
    std::fprintf(stderr, "%s: this argument is for the program's own use\n", program_invocation_short_name);
    return 2;
  }
  if (!ReadFacts(processId, address, &facts)) {
    std::fprintf(stderr, "%s: could not read the failed process %d\n", program_invocation_short_name, processId);
    return 1;
  }

  CrashMessageInput input;
  input.code = facts.code;
  input.parameterCount = facts.parameterCount;
  input.parameters[0] = facts.parameters[0];
  input.parameters[1] = facts.parameters[1];
  const std::uint64_t faultOffset = ModuleOffset(processId, facts.codeAddress);
  input.newFaultAddress = faultOffset != ExceptionAddress.Get();
  input.glVendor = facts.glVendor;
  input.glRenderer = facts.glRenderer;
  input.glVersion = facts.glVersion;
  CrashMessage message = ComposeCrashMessage(input);

  std::string dumpName, dumpPath;
  if (message.offerReport) {
    if (WriteCrashDump(facts, processId, &dumpName, &dumpPath)) {
      message.text += ReportWrittenText(dumpPath);
    } else {
      message.offerReport = false;
    }
  }

  // The failed saver's windows leave the screen (and its grabs end with them)
  // and what it changed of the display is put back. (Its music player ends
  // with it.)
  for (std::uint64_t window : facts.windows) platform::HideForeignWindow(window);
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
