#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Physical memory available to new work, in bytes (MemAvailable; on Windows
// the memory status's available physical memory), or UINT64_MAX when the
// system does not say.
std::uint64_t AvailablePhysicalMemory();
// Total physical memory in bytes, or 0 when unknown.
std::uint64_t TotalPhysicalMemory();
// The size of the process's virtual address space in bytes: the whole user
// address space, or the limit set on it when that is smaller (on Windows the
// memory status's total virtual memory).
std::uint64_t VirtualAddressSpaceSize();
// How much of the process's virtual address space is mapped now, in bytes, or
// 0 when the system does not say.
std::uint64_t MappedVirtualMemory();
// Hands the whole pages of the C library's free memory back to the system (on
// Windows: shrinks the C library's heap and compacts the process heap).
// Blocks of many sizes come and go with every scene (pixel buffers, the
// renderer's texture storage); the holes they leave between blocks still in
// use are otherwise kept resident and, scene by scene, add up.
void ReleaseFreeMemory();
// The running program's own file path (empty when it cannot be found).
std::string ProgramPath();
// The running program's name as it was started, without its folder: what its
// messages on standard error begin with. On Windows the program file's name.
const char* ProgramName();

}  // namespace platform
