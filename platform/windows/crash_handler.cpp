#include "platform/crash_handler.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/windows/child_command_line.h"
#include "platform/windows/exception_fault.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// abort() is reported as the system's own fatal application exit, the code
// the Linux side gives SIGABRT.
constexpr DWORD kAbortCode = 0x40000015;
// GCC's codes for a C++ exception on its way up the stack (throw, unwind,
// forced unwind), told apart by the bits the mask leaves out.
constexpr DWORD kGccExceptionMask = 0x20FFFFFF;
constexpr DWORD kGccException = 0x20474343;

// Stack kept back on every thread for the handler of its stack overflow.
constexpr ULONG kHandlerStackBytes = 64 * 1024;

static_assert(sizeof(ExceptionFault) <= sizeof(FaultDetails::bytes), "an exception's details fit in FaultDetails");

// Prepared at installation: the heap may be what failed.
FaultRecorder g_record = nullptr;
wchar_t g_programPath[MAX_PATH * 4];
wchar_t g_commandLine[8192];  // CreateProcessW may write into it
// The thread that is reporting, 0 while none is.
std::atomic<DWORD> g_reportingThread{0};

// Suspends every other thread of the process; they stay so until it ends.
void HoldOtherThreads() {
  const DWORD self = GetCurrentThreadId();
  const DWORD process = GetCurrentProcessId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
    if (HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
      SuspendThread(thread);
      CloseHandle(thread);
    }
  }
  CloseHandle(snapshot);
}

// The process's visible top-level windows, as many as fit.
struct OwnWindows {
  HWND windows[16];
  int count = 0;
};

BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM data) {
  auto* own = reinterpret_cast<OwnWindows*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && own->count < 16) own->windows[own->count++] = window;
  return TRUE;
}

// Takes the process's windows off the screen, so that the report can be seen
// and answered. Only a window's own thread can hide it, and the report
// process's request would reach a thread that is held by then: the failing
// thread hides its own windows itself, and asks the threads of the others,
// which get a moment to do so before they are held (one that does not answer
// keeps its window on the screen).
void HideOwnWindows() {
  OwnWindows own;
  EnumWindows(CollectOwnWindow, reinterpret_cast<LPARAM>(&own));
  const DWORD self = GetCurrentThreadId();
  for (int i = 0; i < own.count; ++i) {
    if (GetWindowThreadProcessId(own.windows[i], nullptr) == self) {
      ShowWindow(own.windows[i], SW_HIDE);
    } else {
      ShowWindowAsync(own.windows[i], SW_HIDE);
    }
  }
  for (int waited = 0; waited < 1000; waited += 10) {
    bool shown = false;
    for (int i = 0; i < own.count; ++i) shown = shown || IsWindowVisible(own.windows[i]);
    if (!shown) return;
    Sleep(10);
  }
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers->ExceptionRecord->ExceptionCode;
  // A C++ exception that nothing catches passes through here on its way up;
  // sent back, it makes the C++ runtime call std::terminate, which ends in
  // abort() and is reported from there, as on Linux.
  if ((code & kGccExceptionMask) == kGccException && !(pointers->ExceptionRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
    return EXCEPTION_CONTINUE_EXECUTION;
  BeginFailureReport(static_cast<int>(code));
  Fault fault = {};
  fault.code = code;
  fault.codeAddress = reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
  fault.thread = CurrentThreadId();
  const ExceptionFault details = {reinterpret_cast<std::uintptr_t>(pointers), pointers->ExceptionRecord->ExceptionFlags};
  std::memcpy(fault.details.bytes, &details, sizeof details);
  g_record(fault);
  RunReportProcess();
  EndFailedProcess(static_cast<int>(code));
}

// abort(), std::terminate's end among others, raises SIGABRT: raised again as
// an exception, it reaches the filter with a record and a context of its own.
void OnAbort(int) { RaiseException(kAbortCode, EXCEPTION_NONCONTINUABLE, 0, nullptr); }

}  // namespace

int CurrentProcessId() { return static_cast<int>(GetCurrentProcessId()); }

int CurrentThreadId() { return static_cast<int>(GetCurrentThreadId()); }

void BeginFailureReport(int exitCode) {
  const DWORD self = GetCurrentThreadId();
  DWORD none = 0;
  if (g_reportingThread.compare_exchange_strong(none, self)) return;
  if (none == self) EndFailedProcess(exitCode);
  for (;;) Sleep(INFINITE);
}

// The other threads are held once the report process has started: one held
// inside the heap would keep CreateProcessW from finishing.
void RunReportProcess() {
  if (g_record == nullptr) return;
  HideOwnWindows();
  STARTUPINFOW startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(g_programPath, g_commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return;
  HoldOtherThreads();
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void EndFailedProcess(int exitCode) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  for (;;) Sleep(INFINITE);
}

void PrepareThreadForCrashHandler() {
  ULONG bytes = kHandlerStackBytes;
  SetThreadStackGuarantee(&bytes);
}

bool InstallCrashHandler(FaultRecorder record, const std::vector<std::string>& reportArguments) {
  if (g_record != nullptr) return true;
  const DWORD length = GetModuleFileNameW(nullptr, g_programPath, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return false;
  std::vector<std::string> argv = {Utf8FromWide(g_programPath)};
  argv.insert(argv.end(), reportArguments.begin(), reportArguments.end());
  std::wstring line;
  if (!ChildCommandLine(argv, &line) || line.size() >= sizeof g_commandLine / sizeof g_commandLine[0]) return false;
  std::memcpy(g_commandLine, line.c_str(), (line.size() + 1) * sizeof(wchar_t));
  g_record = record;
  PrepareThreadForCrashHandler();
  SetUnhandledExceptionFilter(OnUnhandledException);
  // The C runtime's abort() would show a box of its own before it raises
  // SIGABRT; its line goes to the standard error instead.
  _set_error_mode(_OUT_TO_STDERR);
  std::signal(SIGABRT, OnAbort);
  return true;
}

}  // namespace platform
