/*
 * Reads memory of another process and turns addresses in it into offsets within the mapped files,
 * using process_vm_readv and /proc/<pid>/maps. ReadFailedProcess retries a refused read for up to
 * five seconds, so a caller can start reading before the target grants access.
 */
#include "platform/failed_process.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace platform {

bool IsParentProcess(int processId) { return processId == getppid(); }

// Succeeds only when the whole range arrives in one call; a partial copy counts as a failure and
// sets why to "a short read".
bool ReadFailedProcess(int processId, std::uint64_t address, void* into, std::size_t size, std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    iovec local = {into, size};
    iovec remote = {reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), size};
    // A short read sets no errno, so clearing it first tells that case apart from a failed call.
    errno = 0;
    if (process_vm_readv(processId, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size)) return true;
    const int error = errno;
    *why = error != 0 ? std::strerror(error) : "a short read";
    // Refused until the failed process has named us as the one that may read it.
    if (error != EPERM || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Converts an address to an offset in its mapped file: start 0x400000, file offset 0x1000 and
// address 0x400500 give 0x1500. Returns the address unchanged when no line matches or the maps
// file cannot be opened.
std::uint64_t ModuleOffset(int processId, std::uint64_t address) {
  std::ifstream maps("/proc/" + std::to_string(processId) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::uint64_t start = 0, end = 0, offset = 0;
    if (std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64 " %*s %" SCNx64, &start, &end, &offset) != 3) continue;
    if (address >= start && address < end) return address - start + offset;
  }
  return address;
}

}  // namespace platform
