#include "platform/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/signal_fault.h"

extern char** environ;

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr std::size_t kAlternateStackBytes = 64 * 1024;
constexpr std::size_t kMaxReportArguments = 15;

// Prepared at installation: a signal handler may not allocate or format.
FaultRecorder g_record = nullptr;
char g_programPath[4096];
char g_argumentText[1024];  // the report's arguments, one after another
char* g_reportArguments[kMaxReportArguments + 2];
// Holds the other threads still while one reports (a real-time signal).
int g_freezeSignal = 0;
// The thread that is reporting, 0 while none is.
std::atomic<int> g_reportingThread{0};

// A thread that receives the freeze signal stays where it is until the process
// ends: nothing may go on (a frame, the end of the run on a vanished window)
// while the failure is reported.
void OnFreeze(int) {
  for (;;) pause();
}

// Sends the freeze signal to every other thread of the process. Plain system
// calls only: the thread list is read from /proc.
void FreezeOtherThreads() {
  struct DirectoryEntry {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
  };
  const int self = CurrentThreadId();
  const int process = getpid();
  const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buffer[4096];
  for (;;) {
    const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const DirectoryEntry* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
      int thread = 0;
      const char* c = entry->name;
      for (; *c >= '0' && *c <= '9'; ++c) thread = thread * 10 + (*c - '0');
      if (*c == '\0' && thread > 0 && thread != self) syscall(SYS_tgkill, process, thread, g_freezeSignal);
      at += entry->length;
    }
  }
  close(fd);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  BeginFailureReport(128 + signal);
  Fault fault = {};
  SignalFault details = {};
  fault.thread = CurrentThreadId();
  details.signal = signal;
  details.signalCode = info->si_code;
  details.dataAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
  std::uint64_t stackPointer = 0;
#if defined(__x86_64__)
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
  static_assert(NGREG == SignalFault::kRegisterCount, "the general registers of a signal context");
  for (int i = 0; i < NGREG; ++i) details.registers[i] = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[i]);
  details.haveRegisters = 1;
  fault.codeAddress = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
  stackPointer = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
#else
  (void)context;
#endif
  fault.code = ExceptionCodeForSignal(signal, info->si_code, details.dataAddress, stackPointer);
  std::memcpy(fault.details.bytes, &details, sizeof details);
  g_record(fault);
  RunReportProcess();
  _exit(128 + signal);
}

}  // namespace

int CurrentProcessId() { return static_cast<int>(getpid()); }

int CurrentThreadId() { return static_cast<int>(syscall(SYS_gettid)); }

void BeginFailureReport(int exitCode) {
  const int self = CurrentThreadId();
  int none = 0;
  if (g_reportingThread.compare_exchange_strong(none, self)) {
    FreezeOtherThreads();
    return;
  }
  if (none == self) _exit(exitCode);
  for (;;) pause();
}

// Starts the report process and waits for it. Only async-signal-safe calls: a
// plain clone instead of fork (no fork handlers run in the child), then exec.
void RunReportProcess() {
  if (g_record == nullptr) return;
  const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
  if (child == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    syscall(SYS_close_range, 3, ~0U, 0);
    execve(g_programPath, g_reportArguments, environ);
    _exit(127);
  }
  if (child < 0) return;
  // The report process reads this one's memory and threads.
  prctl(PR_SET_PTRACER, static_cast<unsigned long>(child), 0, 0, 0);
  int status = 0;
  while (waitpid(static_cast<pid_t>(child), &status, 0) < 0 && errno == EINTR) {
  }
}

void EndFailedProcess(int exitCode) { _exit(exitCode); }

void PrepareThreadForCrashHandler() {
  void* memory = mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack;
  stack.ss_sp = memory;
  stack.ss_size = kAlternateStackBytes;
  stack.ss_flags = 0;
  if (sigaltstack(&stack, nullptr) != 0) munmap(memory, kAlternateStackBytes);
}

bool InstallCrashHandler(FaultRecorder record, const std::vector<std::string>& reportArguments) {
  if (g_record != nullptr) return true;
  const ssize_t length = readlink("/proc/self/exe", g_programPath, sizeof g_programPath - 1);
  if (length <= 0 || reportArguments.size() > kMaxReportArguments) return false;
  g_programPath[length] = '\0';
  std::size_t used = 0;
  g_reportArguments[0] = g_programPath;
  for (std::size_t i = 0; i < reportArguments.size(); ++i) {
    const std::string& argument = reportArguments[i];
    if (used + argument.size() + 1 > sizeof g_argumentText) return false;
    g_reportArguments[i + 1] = std::strcpy(g_argumentText + used, argument.c_str());
    used += argument.size() + 1;
  }
  g_reportArguments[reportArguments.size() + 1] = nullptr;
  g_record = record;

  PrepareThreadForCrashHandler();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
  g_freezeSignal = SIGRTMIN + 3;
  struct sigaction freeze;
  std::memset(&freeze, 0, sizeof freeze);
  freeze.sa_handler = OnFreeze;
  sigemptyset(&freeze.sa_mask);
  sigaction(g_freezeSignal, &freeze, nullptr);
  return true;
}

}  // namespace platform
