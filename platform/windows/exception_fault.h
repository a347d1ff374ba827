#pragma once
#include <cstdint>

// What FaultDetails holds on Windows: where the exception's pointers (record
// and context) lie in the failed process, so that a minidump written from the
// report process can name the exception. Zero for the program's own failures.
// Platform code only.

namespace platform {

struct ExceptionFault {
  std::uint64_t exceptionPointers;  // EXCEPTION_POINTERS* in the failed process
  std::uint32_t exceptionFlags;
};

}  // namespace platform
