/*
 * Maps a fatal signal and its si_code to the exception code listed in the header's table; only the
 * SIGSEGV case uses the two addresses.
 */
#include "platform/linux/signal_fault.h"

#include <signal.h>

namespace platform {
namespace {

// A fault this close to the stack pointer is a stack that ran out of room.
constexpr std::uint64_t kStackOverflowReach = 64 * 1024;

}  // namespace

std::uint32_t ExceptionCodeForSignal(int signal, int signalCode, std::uint64_t dataAddress, std::uint64_t stackPointer) {
  switch (signal) {
    case SIGSEGV: {
      // The gap is taken in whichever direction avoids unsigned wraparound, so 0x7000 against
      // 0x7100 gives 0x100 either way.
      const std::uint64_t distance = dataAddress > stackPointer ? dataAddress - stackPointer : stackPointer - dataAddress;
      // A zero stack pointer means none was known, so the fault counts as an access violation.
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
        // FPE_FLTINV and any unrecognised code end up here.
        default: return 0xC0000090;
      }
    case SIGTRAP: return signalCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGABRT: return 0x40000015;
    default: return 0xC0000025;
  }
}

}  // namespace platform
