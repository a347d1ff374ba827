#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Physical memory available to new work, in bytes (MemAvailable), or
// UINT64_MAX when the system does not say.
std::uint64_t AvailablePhysicalMemory();
// Total physical memory in bytes, or 0 when unknown.
std::uint64_t TotalPhysicalMemory();
// The running program's own file path (empty when it cannot be found).
std::string ProgramPath();

}  // namespace platform
