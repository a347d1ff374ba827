// Fuzz target: skyloom-lab dump's minidump reader, stack walker and symbol
// file reader. Any bytes give either a report or a one-line reason, never a
// fault; the module of the seeds has a symbol file (below), so that the walk
// through its unwind information is exercised too. The same bytes read as a
// symbol file are looked up without a fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lab/dump_report.h"
#include "tools/lab/symbol_file.h"

namespace {

// Skyloom.exe of the seeds: a function with a prolog, one whose unwind entry
// is chained to another's with a frame pointer, one with a machine frame.
const char* const kSymbols =
    "skyloom symbols 1\n"
    "module 12345678 10000 Skyloom.exe\n"
    "func 1000 40 Scene::Crash()\n"
    "func 1040 40 Saver::Frame()\n"
    "func 1080 40 main\n"
    "func 10c0 40 Trap\n"
    "line 1000 10 scene.cpp\n"
    "line 1010 12 scene.cpp\n"
    "line 1040 20 saver.cpp\n"
    "line 1058 22 saver.cpp\n"
    "line 1080 30 main.cpp\n"
    "unwind 1000 1040 2000\n"
    "unwind 1040 1080 2010\n"
    "unwind 10c0 1100 2030\n"
    "info 2000 0105020005320130\n"
    "info 2010 2100000040100000801000002020000000\n"
    "info 2020 0104020504030150\n"
    "info 2030 01000100000a0000\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string report, why;
  const bool read = WriteDumpReport(
      std::vector<std::uint8_t>(data, data + size),
      [](const std::string& name, FoundSymbolFile* found) {
        if (name != "Skyloom.sym") return false;
        found->path = name;
        found->text = kSymbols;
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
