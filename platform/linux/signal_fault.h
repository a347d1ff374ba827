#pragma once
#include <cstdint>
#include <cstring>

#include "platform/crash_handler.h"

// What a fatal signal tells of a fault, as FaultDetails holds it on Linux.

namespace platform {

struct SignalFault {
  static constexpr int kRegisterCount = 23;  // the general registers of a signal context (x86-64)

  std::int32_t signal;
  std::int32_t signalCode;    // its si_code
  std::uint64_t dataAddress;  // the address the fault touched
  std::int32_t haveRegisters;
  std::uint64_t registers[kRegisterCount];
};
static_assert(sizeof(SignalFault) <= sizeof(FaultDetails::bytes), "a signal's details fit in FaultDetails");

inline SignalFault SignalFaultOf(const FaultDetails& details) {
  SignalFault fault;
  std::memcpy(&fault, details.bytes, sizeof fault);
  return fault;
}

// The exception code of a fatal signal, by signal and its si_code:
//   SIGSEGV                      0xC0000005 access violation
//   SIGSEGV near the stack       0xC00000FD stack overflow
//   SIGBUS BUS_ADRALN            0x80000002 datatype misalignment
//   SIGBUS otherwise             0xC0000006 in-page error (a mapped file's I/O failed)
//   SIGILL ILL_PRVOPC/PRVREG     0xC0000096 privileged instruction
//   SIGILL otherwise             0xC000001D illegal instruction
//   SIGFPE FPE_INTDIV            0xC0000094 integer divide by zero
//   SIGFPE FPE_INTOVF            0xC0000095 integer overflow
//   SIGFPE FPE_FLTDIV/OVF/UND/RES/INV/SUB  0xC000008E/91/93/8F/90/8C
//   SIGTRAP TRAP_TRACE           0x80000004 single step
//   SIGTRAP otherwise            0x80000003 breakpoint
//   SIGABRT                      0x40000015 fatal application exit (abort)
// `stackPointer` is the faulting thread's, to tell a stack overflow from other
// faults.
std::uint32_t ExceptionCodeForSignal(int signal, int signalCode, std::uint64_t dataAddress, std::uint64_t stackPointer);

}  // namespace platform
