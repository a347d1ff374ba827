#pragma once
#include <cstdint>

// Every failure of the saver ends in one place: genuine faults (on any thread)
// and the program's own failures alike start the report process (this program
// again, with the private argument below), which reads what it needs from the
// failing process, explains the failure to the user and offers an error
// report. The failing process waits for it, then ends. How faults are caught
// and the report process started is the system's (platform/crash_handler.h).

inline constexpr const char* kCrashReportArgument = "--crash-report";

// Installs the fault handler and prepares what it needs (the report process's
// arguments: this process's id and the address of its crash facts). Once per
// process.
void InstallCrashReportFilter();
// Prepares the calling thread so that even its stack overflow can be reported;
// every thread of ours calls it when it starts.
void PrepareThreadForCrashReports();

// Facts the report needs from the running saver, recorded when they are known.
void SetCrashReportGlStrings(const char* vendor, const char* renderer, const char* version);
void SetCrashReportWindows(std::uint64_t mainWindow, std::uint64_t drawingWindow);
void SetCrashReportPowerSaving(bool powerOff, bool lowPower);

// The program's own failure: reports it and ends the process with exit code 1.
// Without an installed filter the process just ends.
[[noreturn]] void ReportProgramFailure(std::uint32_t code, int parameterCount, const std::int64_t* parameters);
