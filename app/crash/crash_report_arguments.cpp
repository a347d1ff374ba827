#include "app/crash/crash_report_arguments.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Plain decimal digits, or 0x and hex digits. strtoull alone would also take
// leading spaces, a sign ("-1" wraps round to the largest value), octal and a
// second 0x.
bool ParseNumber(const char* text, std::uint64_t* value) {
  if (text == nullptr) return false;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  if (*digits == '\0') return false;
  for (const char* c = digits; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (hex ? !std::isxdigit(u) : !std::isdigit(u)) return false;
  }
  errno = 0;
  *value = std::strtoull(digits, nullptr, hex ? 16 : 10);
  return errno == 0;
}

}  // namespace

bool ParseCrashReportArguments(const char* processText, const char* factsText, int* processId,
                               std::uint64_t* factsAddress) {
  std::uint64_t process = 0, address = 0;
  *processId = 0;
  *factsAddress = 0;
  if (!ParseNumber(processText, &process) || !ParseNumber(factsText, &address) || process == 0 || process > INT_MAX)
    return false;
  *processId = static_cast<int>(process);
  *factsAddress = address;
  return true;
}
