#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A module's symbol file, written by the Windows build beside each program
// (tools/lab/write_symbols.py): functions, source lines and the x64 unwind
// information of the module, all at offsets from its image base. Text, one
// fact a line:
//
//   skyloom symbols 1
//   module <time stamp> <image size> <file name>       (hex, as the PE header has them)
//   func <offset> <size> <name>
//   line <offset> <line> <source file>
//   unwind <begin> <end> <unwind info offset>          (the module's .pdata)
//   info <offset> <bytes>                              (an UNWIND_INFO, hex)
class SymbolFile {
 public:
  struct Function {
    std::uint32_t start = 0, size = 0;
    std::string name;
  };
  struct Line {
    std::uint32_t start = 0;
    int line = 0;
    std::string file;
  };
  struct Unwind {
    std::uint32_t begin = 0, end = 0, info = 0;
  };

  // False with the reason (and the line number) when the text is not a
  // symbol file.
  bool Parse(const std::string& text, std::string* why);

  std::uint32_t TimeStamp() const { return timeStamp_; }
  std::uint32_t ImageSize() const { return imageSize_; }

  // The function holding the offset, or null.
  const Function* FunctionAt(std::uint32_t offset) const;
  // The source line of the offset within its function, or null.
  const Line* LineAt(std::uint32_t offset) const;
  // The unwind entry whose range holds the offset, or null: a function
  // without one is a leaf that leaves the stack pointer alone.
  const Unwind* UnwindAt(std::uint32_t offset) const;
  // The UNWIND_INFO bytes at that offset, or null.
  const std::vector<std::uint8_t>* Info(std::uint32_t offset) const;

 private:
  std::uint32_t timeStamp_ = 0, imageSize_ = 0;
  std::vector<Function> functions_;
  std::vector<Line> lines_;
  std::vector<Unwind> unwinds_;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> infos_;
};
