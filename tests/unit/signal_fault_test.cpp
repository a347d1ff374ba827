// The exception codes of fatal signals.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/linux/signal_fault.h"

namespace {

TEST(SignalFault, SignalsMapToExceptionCodes) {
  // The stack address is passed to the mapping along with the fault address: the same SEGV_MAPERR
  // gives one code at address 0 and a different one eight bytes below the stack address.
  const std::uint64_t stack = 0x7fff00010000;
  struct Case {
    int signal, code;
    std::uint64_t address;
    std::uint32_t expected;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0, 0xC0000005},
      {SIGSEGV, SEGV_MAPERR, stack - 8, 0xC00000FD},
      {SIGBUS, BUS_ADRALN, 0, 0x80000002},
      {SIGBUS, BUS_ADRERR, 0, 0xC0000006},
      {SIGILL, ILL_ILLOPC, 0, 0xC000001D},
      {SIGILL, ILL_PRVOPC, 0, 0xC0000096},
      {SIGFPE, FPE_INTDIV, 0, 0xC0000094},
      {SIGFPE, FPE_FLTDIV, 0, 0xC000008E},
      {SIGABRT, 0, 0, 0x40000015},
  };
  for (const Case& c : cases) {
    // Each signal's own si_code picks among its codes; a failure prints the signal and code pair.
    EXPECT_EQ(platform::ExceptionCodeForSignal(c.signal, c.code, c.address, stack), c.expected) << c.signal << "/" << c.code;
  }
}

}  // namespace
