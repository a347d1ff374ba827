#include "app/crash/app_exception.h"

#include "app/crash/crash_report_filter.h"

#include <cstdio>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/system_info.h"

namespace {

std::atomic<void (*)()> g_cleanup{nullptr};
std::thread::id g_cleanupThread;  // written before g_cleanup, read after it

const char* FailureName(AppException code) {
  switch (code) {
    case OutOfMemory: return "OutOfMemory";
    case OpenGlError: return "OpenGlError";
    case NoHardwareAcceleration: return "NoHardwareAcceleration";
    case PoorPerformance: return "PoorPerformance";
  }
  return "unknown";
}

}  // namespace

void RaiseAppException(AppException code, int argumentCount, const std::int64_t* arguments) {
  std::fprintf(stderr, "%s: program failure %u (%s)", platform::ProgramName(), static_cast<unsigned>(code),
               FailureName(code));
  for (int i = 0; i < argumentCount; ++i) std::fprintf(stderr, "%s%lld", i ? ", " : ", arguments ", static_cast<long long>(arguments[i]));
  std::fputc('\n', stderr);
  // The cleanup talks to the display, which belongs to the thread that set it.
  void (*cleanup)() = g_cleanup.load(std::memory_order_acquire);
  if (cleanup != nullptr && std::this_thread::get_id() == g_cleanupThread) {
    g_cleanup.store(nullptr, std::memory_order_relaxed);
    cleanup();
  }
  // Not exit(): a failure may be raised on the worker thread while the main
  // thread is busy, and static destructors must not run under it.
  ReportProgramFailure(code, argumentCount, arguments);
}

void SetFailureCleanup(void (*cleanup)()) {
  g_cleanupThread = std::this_thread::get_id();
  g_cleanup.store(cleanup, std::memory_order_release);
}
