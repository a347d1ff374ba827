#include "app/crash/app_exception.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>

namespace {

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
  std::fprintf(stderr, "%s: program failure %u (%s)", program_invocation_short_name, static_cast<unsigned>(code),
               FailureName(code));
  for (int i = 0; i < argumentCount; ++i) std::fprintf(stderr, "%s%lld", i ? ", " : ", arguments ", static_cast<long long>(arguments[i]));
  std::fputc('\n', stderr);
  // Not exit(): a failure may be raised on the worker thread while the main
  // thread is busy, and static destructors must not run under it.
  std::_Exit(1);
}
