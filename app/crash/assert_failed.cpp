#include "app/crash/assert_failed.h"

#include <cstdio>
#include <cstdlib>

#include "platform/beep.h"

void AssertFailed(const char* module, int line) {
  platform::Beep();
  // One line for whoever reads the terminal; the user sees nothing.
  std::fprintf(stderr, "assertion failed in %s on line %d\n", module, line);
  std::_Exit(1);
}
