#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The report process's view of the failed process that started it
// (crash_handler.h), which waits while it is read.

namespace platform {

// True when process `processId` started this one.
bool IsParentProcess(int processId);

// Reads `size` bytes at `address` of process `processId` into `into`. The
// failed process allows it right after starting the report process: a moment
// of refusal is waited out. The system may refuse for good (on Linux a ptrace
// scope that forbids it, a process that is not dumpable): false, with the
// reason in `why`.
bool ReadFailedProcess(int processId, std::uint64_t address, void* into, std::size_t size, std::string* why);

// An address of process `processId` as an offset into the module it lies in
// (Linux: the file offset in the mapped file; Windows: the offset from the
// module's base), the same on every run although modules load at other
// addresses; the address itself when it lies in no module.
std::uint64_t ModuleOffset(int processId, std::uint64_t address);

}  // namespace platform
