#include "app/crash/crash_report_filter.h"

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
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/crash/crash_facts.h"

extern char** environ;

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr std::size_t kAlternateStackBytes = 64 * 1024;
// A fault this close to the stack pointer is a stack that ran out of room.
constexpr std::uint64_t kStackOverflowReach = 64 * 1024;

// Prepared at installation: a signal handler may not allocate or format.
CrashFacts g_facts;
char g_programPath[4096];
char g_processText[24];
char g_factsText[24];
char* g_reportArguments[5];
bool g_installed = false;
// Holds the other threads still while one reports (a real-time signal).
int g_freezeSignal = 0;
// The thread that is reporting, 0 while none is.
std::atomic<int> g_reportingThread{0};

int CurrentThread() { return static_cast<int>(syscall(SYS_gettid)); }

void CopyText(char* to, const char* from) {
  std::snprintf(to, CrashFacts::kTextSize, "%s", from != nullptr ? from : "");
}

// Starts the report process and waits for it. Only async-signal-safe calls: a
// plain clone instead of fork (no fork handlers run in the child), then exec.
void RunReportProcess() {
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
  const int self = CurrentThread();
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

// True for the first thread to fail; a thread that fails while another one
// reports waits for the process to end, and one that fails again while it
// reports ends the process at once.
bool BeginReport(int exitCode) {
  const int self = CurrentThread();
  int none = 0;
  if (g_reportingThread.compare_exchange_strong(none, self)) {
    FreezeOtherThreads();
    return true;
  }
  if (none == self) _exit(exitCode);
  for (;;) pause();
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  BeginReport(128 + signal);
  g_facts.thread = CurrentThread();
  g_facts.signal = signal;
  g_facts.signalCode = info->si_code;
  g_facts.dataAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
  std::uint64_t stackPointer = 0;
#if defined(__x86_64__)
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
  static_assert(NGREG == CrashFacts::kRegisterCount, "the general registers of a signal context");
  for (int i = 0; i < NGREG; ++i) g_facts.registers[i] = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[i]);
  g_facts.haveRegisters = 1;
  g_facts.codeAddress = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
  stackPointer = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
#else
  (void)context;
#endif
  g_facts.code = ExceptionCodeForSignal(signal, info->si_code, g_facts.dataAddress, stackPointer);
  RunReportProcess();
  _exit(128 + signal);
}

}  // namespace

std::uint32_t ExceptionCodeForSignal(int signal, int signalCode, std::uint64_t dataAddress, std::uint64_t stackPointer) {
  switch (signal) {
    case SIGSEGV: {
      const std::uint64_t distance = dataAddress > stackPointer ? dataAddress - stackPointer : stackPointer - dataAddress;
      return stackPointer != 0 && distance < kStackOverflowReach ? 0xC00000FD : 0xC0000005;
    }
    case SIGBUS: return signalCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL: return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
      }
    case SIGTRAP: return signalCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGABRT: return 0x40000015;
    default: return 0xC0000025;
  }
}

void PrepareThreadForCrashReports() {
  void* memory = mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack;
  stack.ss_sp = memory;
  stack.ss_size = kAlternateStackBytes;
  stack.ss_flags = 0;
  if (sigaltstack(&stack, nullptr) != 0) munmap(memory, kAlternateStackBytes);
}

void InstallCrashReportFilter() {
  if (g_installed) return;
  const ssize_t length = readlink("/proc/self/exe", g_programPath, sizeof g_programPath - 1);
  if (length <= 0) return;
  g_programPath[length] = '\0';
  g_facts.magic = CrashFacts::kMagic;
  std::snprintf(g_processText, sizeof g_processText, "%d", static_cast<int>(getpid()));
  std::snprintf(g_factsText, sizeof g_factsText, "%#llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&g_facts)));
  g_reportArguments[0] = g_programPath;
  g_reportArguments[1] = const_cast<char*>(kCrashReportArgument);
  g_reportArguments[2] = g_processText;
  g_reportArguments[3] = g_factsText;
  g_reportArguments[4] = nullptr;

  PrepareThreadForCrashReports();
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
  g_installed = true;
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
  if (!g_installed) std::_Exit(1);
  BeginReport(1);
  g_facts.thread = CurrentThread();
  g_facts.code = code;
  g_facts.parameterCount = parameterCount < 0 ? 0 : parameterCount > 2 ? 2 : parameterCount;
  for (int i = 0; i < g_facts.parameterCount; ++i) g_facts.parameters[i] = parameters[i];
  g_facts.codeAddress = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  std::fflush(stderr);
  RunReportProcess();
  std::_Exit(1);
}
