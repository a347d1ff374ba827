#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads a Windows minidump (the file MiniDumpWriteDump writes) from its bytes:
// the exception, the modules, the threads with their register contexts, and
// the memory the dump holds (the threads' stacks). Portable: the on-disk
// layout is read field by field, little-endian, and every offset and length is
// checked against the file, so any bytes give either the facts or a reason.
class MinidumpReader {
 public:
  struct Exception {
    std::uint32_t threadId = 0;
    std::uint32_t code = 0;
    std::uint32_t flags = 0;
    std::uint64_t address = 0;
    std::vector<std::uint64_t> parameters;  // at most 15
    std::uint32_t contextRva = 0, contextSize = 0;
  };
  struct Module {
    std::uint64_t base = 0;
    std::uint32_t size = 0;
    std::uint32_t timeStamp = 0;
    std::string path;  // UTF-8, as the dump names it
    bool hasVersion = false;
    std::uint32_t versionHigh = 0, versionLow = 0;  // the file version, "a.b.c.d" as two 32-bit halves
  };
  struct Thread {
    std::uint32_t id = 0;
    std::uint64_t stackStart = 0;
    std::uint32_t stackSize = 0;
    std::uint32_t contextRva = 0, contextSize = 0;
  };
  // The general registers of an x86-64 thread context, in the order the
  // processor numbers them (rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8..r15),
  // and the instruction pointer.
  struct Registers {
    std::uint64_t general[16] = {};
    std::uint64_t rip = 0;
  };
  static constexpr int kRsp = 4;

  // Reads the dump; false with a one-line reason when the bytes are not a
  // minidump or a part it needs does not fit in them.
  bool Read(std::vector<std::uint8_t> bytes, std::string* why);

  bool HasException() const { return hasException_; }
  const Exception& GetException() const { return exception_; }
  const std::vector<Module>& Modules() const { return modules_; }
  const std::vector<Thread>& Threads() const { return threads_; }
  // True for a dump of an x86-64 process (or one that does not say): only
  // then are its thread contexts read as Registers.
  bool IsX64() const { return x64_; }

  // The registers of the context stored at rva; false when it does not fit.
  bool ReadContext(std::uint32_t rva, std::uint32_t size, Registers* out) const;
  // Copies `size` bytes of the process's memory at `address`, when the dump
  // holds all of them in one range.
  bool ReadMemory(std::uint64_t address, void* out, std::size_t size) const;
  // The file name of a module's path, without its folder.
  static std::string FileName(const std::string& path);
  // The module whose image holds the address, or null.
  const Module* ModuleAt(std::uint64_t address) const;

 private:
  struct Range {
    std::uint64_t start;
    std::uint64_t size;
    std::uint64_t fileOffset;
  };
  bool Fits(std::uint64_t offset, std::uint64_t size) const;
  std::uint16_t U16(std::uint64_t offset) const;
  std::uint32_t U32(std::uint64_t offset) const;
  std::uint64_t U64(std::uint64_t offset) const;
  bool ReadString(std::uint32_t rva, std::string* out) const;
  bool ReadThreads(std::uint32_t rva, std::uint32_t size, std::string* why);
  bool ReadModules(std::uint32_t rva, std::uint32_t size, std::string* why);
  bool ReadMemoryList(std::uint32_t rva, std::uint32_t size, std::string* why);
  bool ReadMemory64List(std::uint32_t rva, std::uint32_t size, std::string* why);
  bool ReadException(std::uint32_t rva, std::uint32_t size, std::string* why);
  void AddRange(std::uint64_t start, std::uint64_t size, std::uint64_t fileOffset);

  std::vector<std::uint8_t> bytes_;
  bool hasException_ = false;
  bool x64_ = true;
  Exception exception_;
  std::vector<Module> modules_;
  std::vector<Thread> threads_;
  std::vector<Range> memory_;
};
