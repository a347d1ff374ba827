// Linked into every program of the sanitizer build. Mesa's driver keeps memory
// in its globals that it does not free before libGL unloads it when a display
// closes; LeakSanitizer then finds that memory with no owner at exit. Holding
// the driver mapped for the whole run keeps its globals, and so its memory, in
// sight. The tests render with llvmpipe, the software driver.
#include <dlfcn.h>

namespace {

struct KeepGlDriverMapped {
  KeepGlDriverMapped() { dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE); }
} g_keepGlDriverMapped;

}  // namespace
