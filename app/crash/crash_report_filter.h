#pragma once
#include <cstdint>

// Every failure of the saver ends in one place: genuine faults (fatal signals
// on any thread) and the program's own failures alike start the report process
// (this program again, with the private argument below), which reads what it
// needs from the failing process, explains the failure to the user and offers
// an error report. The failing process waits for it, then ends.
//
// Exception codes of the genuine faults, by signal and its si_code:
//   SIGSEGV                      0xC0000005 access violation
//   SIGSEGV near the stack       0xC00000FD stack overflow
//   SIGBUS BUS_ADRALN            0x80000002 datatype misalignment
//   SIGBUS otherwise             0xC0000006 in-page error (a mapped file's I/O failed)
//   SIGILL ILL_PRVOPC/PRVREG     0xC0000096 privileged instruction
//   SIGILL otherwise             0xC000001D illegal instruction
//   SIGFPE FPE_INTDIV            0xC0000094 integer divide by zero
//   SIGFPE FPE_INTOVF            0xC0000095 integer overflow
//   SIGFPE FPE_FLTDIV/OVF/UND/RES/INV/SUB  0xC000008E/91/93/8F/90/8C
//   SIGTRAP TRAP_TRACE           0x80000004 single step
//   SIGTRAP otherwise            0x80000003 breakpoint
//   SIGABRT                      0x40000015 fatal application exit (abort)

inline constexpr const char* kCrashReportArgument = "--crash-report";

// Installs the fatal-signal handlers and prepares what they need (the report
// process's arguments, an alternate stack for this thread). Once per process.
void InstallCrashReportFilter();
// An alternate signal stack for the calling thread, so that a stack overflow
// can still be reported; every thread of ours calls it when it starts.
void PrepareThreadForCrashReports();

// Facts the report needs from the running saver, recorded when they are known.
void SetCrashReportGlStrings(const char* vendor, const char* renderer, const char* version);
void SetCrashReportWindows(std::uint64_t mainWindow, std::uint64_t drawingWindow);
void SetCrashReportPowerSaving(bool powerOff, bool lowPower);

// The program's own failure: reports it and ends the process with exit code 1.
// Without an installed filter the process just ends.
[[noreturn]] void ReportProgramFailure(std::uint32_t code, int parameterCount, const std::int64_t* parameters);

// The exception code of a fatal signal (see the table above). `stackPointer`
// is the faulting thread's, to tell a stack overflow from other faults.
std::uint32_t ExceptionCodeForSignal(int signal, int signalCode, std::uint64_t dataAddress, std::uint64_t stackPointer);
