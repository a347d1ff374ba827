// Preloaded into the saver by tests: a real fault on the texture worker. Once
// SKYLOOM_FAULT_ON_WORKER is set, the first nap of the thread named
// "skyloom-worker" writes to address 0.
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

// The sanitizer build's null check would stop the program before the fault.
__attribute__((no_sanitize("undefined"))) static void WriteToAddressZero() { *static_cast<volatile int*>(nullptr) = 0; }

extern "C" int nanosleep(const timespec* request, timespec* remaining) {
  static auto next = reinterpret_cast<int (*)(const timespec*, timespec*)>(dlsym(RTLD_NEXT, "nanosleep"));
  char name[32] = {};
  if (std::getenv("SKYLOOM_FAULT_ON_WORKER") != nullptr && pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
      std::strcmp(name, "skyloom-worker") == 0) {
    WriteToAddressZero();
  }
  return next(request, remaining);
}
