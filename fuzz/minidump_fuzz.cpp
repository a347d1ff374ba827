// Fuzz target: skyloom-lab dump's minidump reader, stack walker and symbol
// file reader. Any bytes give either a report or a one-line reason, never a
// fault; the module of the seeds has a symbol file (the unit test's), so that
// the walk through its unwind information is exercised too. The same bytes
// read as a symbol file are looked up without a fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/unit/minidump_symbols.h"
#include "tools/lab/dump_report.h"
#include "tools/lab/symbol_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string report, why;
  const bool read = WriteDumpReport(
      std::vector<std::uint8_t>(data, data + size),
      [](const std::string& name, FoundSymbolFile* found) {
        if (name != "Skyloom.sym") return false;
        found->path = name;
        found->text = kMinidumpFixtureSymbols;
        return true;
      },
      &report, &why);
  if (read ? report.empty() || report.back() != '\n' : why.empty() || why.find('\n') != std::string::npos)
    std::abort();

  SymbolFile symbols;
  if (symbols.Parse(std::string(reinterpret_cast<const char*>(data), size), &why)) {
    for (std::uint32_t offset : {0u, 0x1000u, 0x1041u, 0xFFFFFFFFu}) {
      symbols.FunctionAt(offset);
      symbols.LineAt(offset);
      if (const SymbolFile::Unwind* unwind = symbols.UnwindAt(offset)) symbols.Info(unwind->info);
    }
  }
  return 0;
}
