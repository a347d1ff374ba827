/*
 * Reads memory figures from /proc/meminfo and the program's path from /proc/self/exe, and trims
 * the C library's heap. Each memory call reopens and rescans the file, so its figures are current.
 */
#include "platform/system_info.h"

#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// A "Name:  value kB" figure of /proc/meminfo in bytes, or fallback.
std::uint64_t MemInfoBytes(const char* field, std::uint64_t fallback) {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return fallback;
  char line[256];
  std::uint64_t result = fallback;
  size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long long kb = 0;
    // The name must be followed directly by a colon, so a field whose name merely starts with it
    // is skipped. For example, "MemTotal:  8000 kB" gives 8000 * 1024 = 8192000.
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

std::uint64_t AvailablePhysicalMemory() { return MemInfoBytes("MemAvailable", UINT64_MAX); }

std::uint64_t TotalPhysicalMemory() { return MemInfoBytes("MemTotal", 0); }

void ReleaseFreeMemory() { malloc_trim(0); }

std::string ProgramPath() {
  char buf[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the length it returns.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace platform
