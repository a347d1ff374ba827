// skyloom-lab dump's reading of a Windows minidump: a small dump built here
// field by field (one module, one thread with a few frames of stack, an
// access violation) and a symbol file for the module.
#include "tools/lab/dump_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/minidump_symbols.h"

namespace {

constexpr std::uint64_t kBase = 0x140000000;
constexpr std::uint64_t kStack = 0x7000;  // the failed frame's stack pointer

// Little-endian bytes, written where they go.
class Bytes {
 public:
  std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes_.size()); }
  void Put(std::uint32_t at, std::uint64_t value, int size) {
    if (bytes_.size() < at + size) bytes_.resize(at + size);
    for (int i = 0; i < size; ++i) bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  std::uint32_t Append(std::uint64_t value, int size) {
    const std::uint32_t at = Size();
    Put(at, value, size);
    return at;
  }
  std::uint32_t Reserve(std::uint32_t size) {
    const std::uint32_t at = Size();
    bytes_.resize(at + size);
    return at;
  }
  std::vector<std::uint8_t> bytes_;
};

struct Fixture {
  std::uint64_t rip = kBase + 0x1010;  // in Scene::Crash, past its prolog
  std::uint64_t rsp = kStack;
  std::uint32_t stackSize = 80;
  std::uint32_t timeStamp = 0x12345678;

  std::vector<std::uint8_t> Build() const {
    Bytes b;
    const int streams = 4;
    b.Put(0, 0x504D444D, 4);  // "MDMP"
    b.Put(4, 0xA793, 4);
    b.Put(8, streams, 4);
    b.Put(12, 32, 4);
    b.Put(24, 0, 8);  // the header ends with its flags
    b.Reserve(12 * streams);
    auto entry = [&](int i, std::uint32_t type, std::uint32_t size, std::uint32_t rva) {
      b.Put(32 + 12 * i, type, 4);
      b.Put(36 + 12 * i, size, 4);
      b.Put(40 + 12 * i, rva, 4);
    };
    // An x86-64 context as far as the instruction pointer: rsp, and rbp
    // pointing at the frame of Saver::Frame below.
    const std::uint32_t context = b.Reserve(0x100);
    b.Put(context + 0x98, rsp, 8);
    b.Put(context + 0xA0, kStack + 56, 8);
    b.Put(context + 0xF8, rip, 8);
    // The stack, from the fault up: Scene::Crash's 32 bytes and pushed rbx,
    // its return into Saver::Frame, whose rbp-framed frame holds the caller's
    // rbp and the return into main, which returns to nothing.
    std::uint64_t stack[10] = {0, 0, 0, 0, 0xB0B, kBase + 0x105D, 0, 0, 0, 0};
    stack[7] = 0x5AFE;               // Saver::Frame's pushed rbp (at kStack + 56)
    stack[8] = kBase + 0x1090;       // its return into main
    stack[9] = 0;                    // main's: the end of the stack
    const std::uint32_t memory = b.Size();
    for (std::uint64_t word : stack) b.Append(word, 8);

    const std::uint32_t threads = b.Append(1, 4);
    b.Append(0x1234, 4);  // id
    b.Reserve(12);
    b.Append(0x7FF000, 8);  // TEB
    b.Append(kStack, 8);
    b.Append(stackSize, 4);
    b.Append(memory, 4);
    b.Append(0x100, 4);
    b.Append(context, 4);
    entry(0, 3, b.Size() - threads, threads);

    auto name = [&](const std::u16string& text) {
      const std::uint32_t at = b.Append(text.size() * 2, 4);
      for (char16_t c : text) b.Append(c, 2);
      b.Append(0, 2);
      return at;
    };
    const std::uint32_t skyloom = name(u"C:\\Program Files\\Skyloom\\Skyloom.exe");
    const std::uint32_t ntdll = name(u"C:\\windows\\system32\\ntdll.dll");
    const std::uint32_t modules = b.Append(2, 4);
    auto module = [&](std::uint64_t base, std::uint32_t size, std::uint32_t stamp, std::uint32_t nameRva,
                      std::uint32_t versionHigh, std::uint32_t versionLow) {
      const std::uint32_t at = b.Reserve(108);
      b.Put(at, base, 8);
      b.Put(at + 8, size, 4);
      b.Put(at + 16, stamp, 4);
      b.Put(at + 20, nameRva, 4);
      if (versionHigh != 0) {
        b.Put(at + 24, 0xFEEF04BD, 4);
        b.Put(at + 32, versionHigh, 4);
        b.Put(at + 36, versionLow, 4);
      }
    };
    module(kBase, 0x10000, timeStamp, skyloom, 0x00010000, 0x00000007);
    module(0x170000000, 0x20000, 0x5, ntdll, 0, 0);
    entry(1, 4, b.Size() - modules, modules);

    const std::uint32_t exception = b.Append(0x1234, 4);
    b.Append(0, 4);
    b.Append(0xC0000005, 4);
    b.Append(0, 4);
    b.Append(0, 8);
    b.Append(rip, 8);
    b.Append(2, 4);
    b.Append(0, 4);
    b.Append(1, 8);     // a write
    b.Append(0x10, 8);  // at 0x10
    b.Reserve(13 * 8);
    b.Append(0x100, 4);
    b.Append(context, 4);
    entry(2, 6, b.Size() - exception, exception);

    const std::uint32_t system = b.Append(9, 2);  // x86-64
    b.Reserve(54);
    entry(3, 7, 56, system);
    return b.bytes_;
  }
};

const char* const kSymbols = kMinidumpFixtureSymbols;

struct Result {
  bool read = false;
  std::string report, why;
};

Result Report(const std::vector<std::uint8_t>& dump, const char* symbols = kSymbols) {
  Result r;
  r.read = WriteDumpReport(
      dump,
      [symbols](const std::string& name, FoundSymbolFile* found) {
        if (symbols == nullptr || name != "Skyloom.sym") return false;
        found->path = "symbols/" + name;
        found->text = symbols;
        return true;
      },
      &r.report, &r.why);
  return r;
}

TEST(DumpReport, NamesTheFaultAndWalksTheFailedThreadsFrames) {
  const Result r = Report(Fixture().Build());
  ASSERT_TRUE(r.read) << r.why;
  EXPECT_EQ(r.report,
            "exception 0xC0000005 EXCEPTION_ACCESS_VIOLATION\n"
            "write at 0x0000000000000010\n"
            "thread 4660\n"
            "at Skyloom.exe+0x1010 Scene::Crash()+0x10 at scene.cpp:12\n"
            "modules\n"
            "  0x0000000140000000 0x00010000 1.0.0.7 C:\\Program Files\\Skyloom\\Skyloom.exe\n"
            "  0x0000000170000000 0x00020000 - C:\\windows\\system32\\ntdll.dll\n"
            "threads\n"
            "  thread 4660 (failed) rsp 0x0000000000007000\n"
            "    #0 Skyloom.exe+0x1010 Scene::Crash()+0x10 at scene.cpp:12\n"
            "    #1 Skyloom.exe+0x105D Saver::Frame()+0x1D at saver.cpp:22\n"
            "    #2 Skyloom.exe+0x1090 main+0x10 at main.cpp:30\n"
            "    (stopped: the thread's first frame)\n"
            "symbols\n"
            "  Skyloom.exe: symbols/Skyloom.sym\n");
}

// Frames the dump and the symbols cannot establish are not printed; the walk
// says where and why it stopped.
TEST(DumpReport, TheWalkStopsWhereItCannotGoOn) {
  Fixture inProlog;  // only the push of rbx done: its return address lies just above it
  inProlog.rip = kBase + 0x1001;
  inProlog.rsp = kStack + 32;
  Fixture shortStack;  // the dump holds Scene::Crash's frame only
  shortStack.stackSize = 48;
  Fixture otherBuild;
  otherBuild.timeStamp = 0x12345679;
  Fixture nowhere;
  nowhere.rip = 0x99000000;
  const struct {
    const char* name;
    Fixture fixture;
    const char* symbols;
    const char* frames;  // the failed thread's frames and the stop
  } cases[] = {
      {"in the prolog", inProlog, kSymbols,
       "    #0 Skyloom.exe+0x1001 Scene::Crash()+0x1 at scene.cpp:10\n"
       "    #1 Skyloom.exe+0x105D Saver::Frame()+0x1D at saver.cpp:22\n"
       "    #2 Skyloom.exe+0x1090 main+0x10 at main.cpp:30\n"
       "    (stopped: the thread's first frame)\n"},
      {"stack cut short", shortStack, kSymbols,
       "    #0 Skyloom.exe+0x1010 Scene::Crash()+0x10 at scene.cpp:12\n"
       "    #1 Skyloom.exe+0x105D Saver::Frame()+0x1D at saver.cpp:22\n"
       "    (stopped: the stack at 0x7038 is not in the dump)\n"},
      {"no symbol file", Fixture(), nullptr,
       "    #0 Skyloom.exe+0x1010\n"
       "    (stopped: no symbols for Skyloom.exe)\n"},
      {"symbols of another build", otherBuild, kSymbols,
       "    #0 Skyloom.exe+0x1010\n"
       "    (stopped: no symbols for Skyloom.exe)\n"},
      {"in no module", nowhere, kSymbols,
       "    #0 0x0000000099000000 (in no module)\n"
       "    (stopped: 0x99000000 lies in no module)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Report(c.fixture.Build(), c.symbols);
    ASSERT_TRUE(r.read) << r.why;
    const std::size_t from = r.report.find("(failed)");
    const std::size_t to = r.report.find("symbols\n");
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(r.report.substr(r.report.find('\n', from) + 1, to - r.report.find('\n', from) - 1), c.frames);
  }
  EXPECT_NE(Report(Fixture().Build(), nullptr).report.find("  Skyloom.exe: no symbols found (Skyloom.sym)\n"),
            std::string::npos);
  EXPECT_NE(Report(otherBuild.Build()).report.find("  Skyloom.exe: symbols/Skyloom.sym is of another build (not used)\n"),
            std::string::npos);
}

// A file that is not a whole minidump is refused with a one-line reason,
// whatever is wrong with it and wherever it is cut.
TEST(DumpReport, ABrokenDumpIsRefusedWithOneLine) {
  const std::vector<std::uint8_t> good = Fixture().Build();
  for (std::size_t size = 0; size < good.size(); ++size) {
    const Result r = Report(std::vector<std::uint8_t>(good.begin(), good.begin() + size));
    EXPECT_FALSE(r.read) << "cut to " << size << " bytes";
    EXPECT_FALSE(r.why.empty());
    EXPECT_EQ(r.why.find('\n'), std::string::npos) << r.why;
  }
  auto with = [&good](std::uint32_t at, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
  };
  // The thread list starts after the context (0x100) and the stack (80 bytes)
  // that follow the directory.
  const std::uint32_t threads = 32 + 4 * 12 + 0x100 + 80;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"another signature", with(0, 0x504D444E), "not a minidump (no MDMP signature)"},
      {"directory far away", with(12, 0xFFFFFFF0), "the stream directory lies beyond the end of the file"},
      {"stream count huge", with(8, 0x20000000), "the stream directory lies beyond the end of the file"},
      {"thread count huge", with(threads, 0x7FFFFFFF), "the thread list is cut short"},
      {"stack beyond the end", with(threads + 4 + 32, 0xFFFFFF00),
       "thread 4660: its stack or context lies beyond the end of the file"},
      {"no module list", with(32 + 12, 0), "the dump has no module list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Report(c.bytes);
    EXPECT_FALSE(r.read);
    EXPECT_EQ(r.why, c.why);
  }
}

}  // namespace
