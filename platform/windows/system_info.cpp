#include "platform/system_info.h"

#include <malloc.h>
#include <windows.h>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

bool MemoryStatus(MEMORYSTATUSEX* status) {
  status->dwLength = sizeof *status;
  return GlobalMemoryStatusEx(status) != FALSE;
}

}  // namespace

std::uint64_t AvailablePhysicalMemory() {
  MEMORYSTATUSEX status;
  return MemoryStatus(&status) ? status.ullAvailPhys : UINT64_MAX;
}

std::uint64_t TotalPhysicalMemory() {
  MEMORYSTATUSEX status;
  return MemoryStatus(&status) ? status.ullTotalPhys : 0;
}

std::uint64_t VirtualAddressSpaceSize() {
  MEMORYSTATUSEX status;
  return MemoryStatus(&status) ? status.ullTotalVirtual : 0;
}

std::uint64_t MappedVirtualMemory() {
  MEMORYSTATUSEX status;
  return MemoryStatus(&status) ? status.ullTotalVirtual - status.ullAvailVirtual : 0;
}

void ReleaseFreeMemory() {
  // The C library's heap gives back what it can, and the process heap below
  // it joins its free blocks and decommits the large ones.
  _heapmin();
  HeapCompact(GetProcessHeap(), 0);
}

std::string ProgramPath() {
  // A path longer than the buffer comes back cut short and filling it.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    if (path.size() >= 32768) return std::string();  // longer than any path can be
    path.resize(path.size() * 2);
  }
}

const char* ProgramName() {
  static const std::string name = [] {
    const std::string path = ProgramPath();
    return path.substr(path.find_last_of("\\/") + 1);
  }();
  return name.c_str();
}

}  // namespace platform
