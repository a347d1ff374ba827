#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/lab/minidump_reader.h"
#include "tools/lab/symbol_file.h"

// Walks an x86-64 thread's stack in a minidump with the unwind information of
// its modules (their .pdata and .xdata, from the symbol files), as the
// system's own unwinder does. Only frames the unwind information establishes
// are given: the walk stops, saying why, at the first module without symbols,
// at stack memory the dump does not hold, or at anything that does not add up.
class StackWalker {
 public:
  // The symbols of a module, or null when there are none.
  using SymbolsFor = std::function<const SymbolFile*(const MinidumpReader::Module&)>;

  struct Frame {
    std::uint64_t pc = 0;
    bool returnAddress = false;  // a caller's frame: the call is the instruction before pc
                                 // (not so below a machine frame: pc is where it was interrupted)
  };
  struct Walk {
    std::vector<Frame> frames;
    std::string stop;  // why there are no more
  };

  StackWalker(const MinidumpReader& dump, SymbolsFor symbols) : dump_(dump), symbols_(std::move(symbols)) {}

  Walk WalkFrom(MinidumpReader::Registers registers) const;

  static constexpr std::size_t kFrameLimit = 256;

 private:
  // Undoes one function's frame: registers become the caller's, and
  // *interrupted tells whether they were those of an interruption (a machine
  // frame) rather than of a call. False with the reason when it cannot be done.
  bool Unwind(const SymbolFile& symbols, const SymbolFile::Unwind& entry, std::uint32_t offset, bool innermost,
              MinidumpReader::Registers* registers, bool* interrupted, std::string* why) const;
  bool Read(std::uint64_t address, std::uint64_t* out, std::string* why) const;

  const MinidumpReader& dump_;
  SymbolsFor symbols_;
};
