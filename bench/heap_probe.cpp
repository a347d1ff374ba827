// Preloaded into a program under measurement: every 10 seconds appends the C
// library allocator's figures, summed over all its arenas, and the number of
// shader programs the software renderer has compiled so far, to the file named
// by SKYLOOM_HEAP_PROBE, one CSV line each:
//
//   seconds,heap_kb,in_use_kb,free_kb,mapped_kb,compiles
//
// heap_kb is what the arenas hold from the system, in_use_kb what the program
// has allocated and not freed (arenas and separately mapped blocks),
// free_kb the free space kept inside the arenas, mapped_kb the blocks mapped
// on their own. In-use memory that stays flat while the arenas grow is
// fragmentation, not a leak. The renderer (llvmpipe) compiles a program for
// every new combination of state it meets and keeps it in a cache; compiles
// that stop show that cache filled.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> g_compiles{0};

void* Probe(void* argument) {
  const int fd = static_cast<int>(reinterpret_cast<long>(argument));
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    timespec pause = {10, 0};
    while (nanosleep(&pause, &pause) != 0) {
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const struct mallinfo2 m = mallinfo2();
    char line[160];
    const int length =
        std::snprintf(line, sizeof line, "%ld,%zu,%zu,%zu,%zu,%ld\n", static_cast<long>(now.tv_sec - start.tv_sec),
                      m.arena / 1024, (m.uordblks + m.hblkhd) / 1024, m.fordblks / 1024, m.hblkhd / 1024,
                      g_compiles.load());
    if (write(fd, line, static_cast<std::size_t>(length)) < 0) return nullptr;
  }
}

__attribute__((constructor)) void StartProbe() {
  const char* path = std::getenv("SKYLOOM_HEAP_PROBE");
  if (path == nullptr) return;
  // Programs this one starts are not probed.
  unsetenv("SKYLOOM_HEAP_PROBE");
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // The probe takes no signal meant for the program.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Probe, reinterpret_cast<void*>(static_cast<long>(fd))) == 0)
    pthread_detach(thread);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

// llvmpipe starts every program it compiles with a new LLVM module.
extern "C" void* LLVMModuleCreateWithNameInContext(const char* name, void* context) {
  using Create = void* (*)(const char*, void*);
  static const Create real = [] {
    void* found = dlvsym(RTLD_NEXT, "LLVMModuleCreateWithNameInContext", "LLVM_15");
    return reinterpret_cast<Create>(found != nullptr ? found : dlsym(RTLD_NEXT, "LLVMModuleCreateWithNameInContext"));
  }();
  g_compiles.fetch_add(1);
  return real(name, context);
}
