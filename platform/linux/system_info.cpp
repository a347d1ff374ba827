#include "platform/system_info.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The size of the user address space when no limit is set: 128 TiB with 64-bit
// pointers (four-level paging), 3 GiB with 32-bit ones.
constexpr std::uint64_t kUserAddressSpace = sizeof(void*) == 8 ? (1ull << 47) : (3ull << 30);

// A "Name:  value kB" figure of a /proc file (meminfo, self/status) in bytes,
// or fallback.
std::uint64_t KilobyteFigure(const char* file, const char* field, std::uint64_t fallback) {
  FILE* f = std::fopen(file, "r");
  if (f == nullptr) return fallback;
  char line[256];
  std::uint64_t result = fallback;
  size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long long kb = 0;
    if (std::strncmp(line, field, len) == 0 && line[len] == ':' &&
        std::sscanf(line + len + 1, "%llu", &kb) == 1) {
      result = static_cast<std::uint64_t>(kb) * 1024u;
      break;
    }
  }
  std::fclose(f);
  return result;
}

}  // namespace

std::uint64_t AvailablePhysicalMemory() { return KilobyteFigure("/proc/meminfo", "MemAvailable", UINT64_MAX); }

std::uint64_t TotalPhysicalMemory() { return KilobyteFigure("/proc/meminfo", "MemTotal", 0); }

std::uint64_t VirtualAddressSpaceSize() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kUserAddressSpace)
    return limit.rlim_cur;
  return kUserAddressSpace;
}

std::uint64_t MappedVirtualMemory() { return KilobyteFigure("/proc/self/status", "VmSize", 0); }

void ReleaseFreeMemory() { malloc_trim(0); }

std::string ProgramPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

const char* ProgramName() { return program_invocation_short_name; }

}  // namespace platform
