#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The system's part of reporting a failure in the failing process: catching
// genuine faults on every thread, holding the process still while its failure
// is reported, and starting the report process (this program again, with the
// caller's arguments), which reads this one and explains the failure.
//
// Linux: the fatal signals SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP,
// handled on an alternate stack and given the exception code the table in
// linux/signal_fault.h names; the report process is started with a plain clone
// and exec and allowed to read this one (a ptrace scope of 1 asks for that).
// Windows: an unhandled-exception filter, the code being the exception's own,
// and SIGABRT raised again as an exception of the code Linux gives it;
// the report process is started with CreateProcessW, once the failing process
// has taken its own windows off the screen (only a window's own thread can).

namespace platform {

// The system's own record of a genuine fault (Linux: the signal, its code, the
// address it touched and the faulting thread's registers; Windows: where the
// exception's record and context lie in the failed process), for the error
// report (process_dump.h). Plain data of fixed size, kept where the report
// process reads it from the failed process; only this layer looks inside.
struct FaultDetails {
  alignas(8) unsigned char bytes[256];
};

// A genuine fault as the handler hands it on.
struct Fault {
  std::uint32_t code;         // the exception code
  std::uint64_t codeAddress;  // the instruction that faulted
  int thread;                 // the thread that faulted
  FaultDetails details;
};

// Records a fault. Called by the fault handler on the faulting thread (on Linux
// inside a signal handler): it may only copy into memory prepared beforehand,
// with no allocation, no locks and no output.
using FaultRecorder = void (*)(const Fault& fault);

// Installs the fault handler, once per process, and prepares the report
// process: this program started with `reportArguments` after its own path. On
// a fault the handler begins the report (BeginFailureReport), calls `record`,
// runs the report process and ends the process with exit code 128 + the signal
// on Linux, the exception code on Windows. False, with nothing installed, when
// the program's own path cannot be found or the arguments do not fit.
bool InstallCrashHandler(FaultRecorder record, const std::vector<std::string>& reportArguments);

// Prepares the calling thread so that even its stack overflow can be reported
// (Linux: an alternate signal stack; Windows: stack kept back for the handler).
// Every thread of ours calls it when it starts.
void PrepareThreadForCrashHandler();

// The program's own failures go the same way as a fault, in these steps, on the
// failing thread:
// Claims the report for the calling thread. A thread that fails while another
// one reports waits here for the process to end; one that fails again while it
// reports ends the process at once with `exitCode`. Every other thread is held
// still until the process ends: on Linux from here on, on Windows once the
// report process has started (a thread held inside the heap would keep it from
// starting).
void BeginFailureReport(int exitCode);
// Starts the report process InstallCrashHandler prepared and waits for it to
// end. Nothing happens without an installed handler.
void RunReportProcess();
// Ends the process at once with `exitCode`: no destructors, no exit handlers.
[[noreturn]] void EndFailedProcess(int exitCode);

int CurrentProcessId();
int CurrentThreadId();

}  // namespace platform
