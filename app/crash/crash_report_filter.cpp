/*
 * Keeps this process's crash facts in one static CrashFacts, whose address goes to the report
 * process on its command line. The Set functions fill it at start-up, RecordFault fills it from
 * the platform fault handler, and ReportProgramFailure fills it for the program's own failures.
 * InstallCrashReportFilter must run first: it writes the magic the report process checks and
 * builds the arguments.
 */
#include "app/crash/crash_report_filter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/crash/crash_facts.h"
#include "platform/crash_handler.h"

namespace {

// Static storage starts zeroed, so windows and the power-saving flags read 0 until they are set.
CrashFacts g_facts;
bool g_installed = false;

void CopyText(char* to, const char* from) {
  // A null text becomes empty; a longer one is cut to kTextSize - 1 characters and always ends
  // with a null.
  std::snprintf(to, CrashFacts::kTextSize, "%s", from != nullptr ? from : "");
}

// Runs in the fault handler: copies only.
void RecordFault(const platform::Fault& fault) {
  g_facts.thread = fault.thread;
  g_facts.code = fault.code;
  g_facts.codeAddress = fault.codeAddress;
  g_facts.details = fault.details;
}

}  // namespace

void PrepareThreadForCrashReports() { platform::PrepareThreadForCrashHandler(); }

void InstallCrashReportFilter() {
  // If installing failed, g_installed stays false and a later call tries again.
  if (g_installed) return;
  g_facts.magic = CrashFacts::kMagic;
  char factsText[24];
  // "%#llx" writes 0x and hex digits, which ParseCrashReportArguments accepts; 24 bytes hold 0x,
  // 16 digits and the null.
  std::snprintf(factsText, sizeof factsText, "%#llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&g_facts)));
  g_installed = platform::InstallCrashHandler(
      RecordFault, {kCrashReportArgument, std::to_string(platform::CurrentProcessId()), factsText});
}

void SetCrashReportGlStrings(const char* vendor, const char* renderer, const char* version) {
  CopyText(g_facts.glVendor, vendor);
  CopyText(g_facts.glRenderer, renderer);
  CopyText(g_facts.glVersion, version);
}

void SetCrashReportWindows(std::uint64_t mainWindow, std::uint64_t drawingWindow) {
  g_facts.windows[0] = mainWindow;
  g_facts.windows[1] = drawingWindow;
}

void SetCrashReportPowerSaving(bool powerOff, bool lowPower) {
  g_facts.restorePowerOff = powerOff ? 1 : 0;
  g_facts.restoreLowPower = lowPower ? 1 : 0;
}

void ReportProgramFailure(std::uint32_t code, int parameterCount, const std::int64_t* parameters) {
  // _Exit ends the process at once, with no report and no exit handlers.
  if (!g_installed) std::_Exit(1);
  platform::BeginFailureReport(1);
  g_facts.thread = platform::CurrentThreadId();
  g_facts.code = code;
  // Clamped to 0..2 to fit parameters: 5 becomes 2 and -1 becomes 0.
  g_facts.parameterCount = parameterCount < 0 ? 0 : parameterCount > 2 ? 2 : parameterCount;
  for (int i = 0; i < g_facts.parameterCount; ++i) g_facts.parameters[i] = parameters[i];
  // The return address into the caller stands for the failing instruction.
  g_facts.codeAddress = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  // Flushed so this process's stderr output comes before the report process's.
  std::fflush(stderr);
  platform::RunReportProcess();
  platform::EndFailedProcess(1);
}
