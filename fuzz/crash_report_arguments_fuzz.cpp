// Fuzz target: the report process's arguments (the failed process and the
// address of its facts), split at the first zero byte. Anything is answered
// without a fault; only plain decimal or 0x hex numbers, and a process id in
// range, are taken.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/crash/crash_report_arguments.h"

namespace {
bool Plain(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (text.empty() || text.size() == (hex ? 2u : 0u)) return false;
  for (std::size_t i = hex ? 2 : 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (hex ? !std::isxdigit(c) : !std::isdigit(c)) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string process = input.substr(0, split);
  const std::string facts = split == std::string::npos ? std::string() : input.substr(split + 1);
  int processId = -1;
  std::uint64_t address = 1;
  const bool taken = ParseCrashReportArguments(process.c_str(), facts.c_str(), &processId, &address);
  if (taken && (processId <= 0 || !Plain(process) || !Plain(facts.c_str()))) std::abort();
  if (!taken && (processId != 0 || address != 0)) std::abort();
  return 0;
}
