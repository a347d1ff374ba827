/*
 * Lets the program look into another process that has failed. It can check whether that process is
 * this one's parent, read bytes from its memory, and turn an address in it into an offset within
 * the loaded module that holds it. Each call opens its own process handle with only the access it
 * needs, and no state is kept between calls.
 */
#include "platform/failed_process.h"

#include <windows.h>
#include <tlhelp32.h>

namespace platform {
namespace {

// Builds the text put in why, for example "OpenProcess failed with error 5".
std::string SystemError(const char* what, DWORD error) { return std::string(what) + " failed with error " + std::to_string(error); }

// Closes a process handle when it goes.
struct ProcessHandle {
  explicit ProcessHandle(int processId, DWORD access) : handle(OpenProcess(access, FALSE, static_cast<DWORD>(processId))) {}
  ~ProcessHandle() {
    if (handle != nullptr) CloseHandle(handle);
  }
  HANDLE handle;
};

}  // namespace

// Walks a snapshot of all processes to find this process's own entry and compares its recorded
// parent id with processId. A zero or negative id is never the parent, and a failed snapshot
// answers false.
bool IsParentProcess(int processId) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const DWORD self = GetCurrentProcessId();
  bool parent = false;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) {
      parent = processId > 0 && entry.th32ParentProcessID == static_cast<DWORD>(processId);
      break;
    }
  }
  CloseHandle(snapshot);
  return parent;
}

// Succeeds only when exactly size bytes were copied into into; on any failure why receives the
// reason.
bool ReadFailedProcess(int processId, std::uint64_t address, void* into, std::size_t size, std::string* why) {
  ProcessHandle process(processId, PROCESS_VM_READ);
  if (process.handle == nullptr) {
    *why = SystemError("OpenProcess", GetLastError());
    return false;
  }
  SIZE_T read = 0;
  if (!ReadProcessMemory(process.handle, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), into, size,
                         &read)) {
    *why = SystemError("ReadProcessMemory", GetLastError());
    return false;
  }
  if (read != size) {
    *why = "a short read";
    return false;
  }
  return true;
}

// Without query access, or when the address is not inside an image mapping, the address comes back
// unchanged. For example, 0x7FF612345000 in a module whose allocation starts at 0x7FF612300000
// gives 0x45000.
std::uint64_t ModuleOffset(int processId, std::uint64_t address) {
  ProcessHandle process(processId, PROCESS_QUERY_INFORMATION);
  MEMORY_BASIC_INFORMATION region;
  if (process.handle == nullptr ||
      VirtualQueryEx(process.handle, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), &region,
                     sizeof region) != sizeof region ||
      region.Type != MEM_IMAGE)
    return address;
  // A module is mapped as one image: its allocation starts at the module's base.
  return address - reinterpret_cast<std::uintptr_t>(region.AllocationBase);
}

}  // namespace platform
