// A failing process under the crash handler: it starts the report process
// (this test program again, with the report's private argument), which can
// read the failed process's crash facts, and ends with the failure's exit
// code, its other threads held still meanwhile. Here the report process is a
// probe that writes down what it was given and what it could read, and writes
// the error report, a minidump, which the test reads back.
#include <windows.h>
#include <dbghelp.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/crash/crash_facts.h"
#include "app/crash/crash_report_arguments.h"
#include "app/crash/crash_report_filter.h"
#include "platform/failed_process.h"
#include "platform/process_dump.h"
#include "platform/windows/wide_text.h"

namespace {

constexpr const char* kProbeFileVariable = "SKYLOOM_CRASH_PROBE_FILE";
constexpr const char* kDumpFolderVariable = "SKYLOOM_CRASH_DUMP_FOLDER";

std::uint64_t OwnOffset(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

__attribute__((noinline)) void WriteTo(volatile int* address) { *address = 1; }

// Counts while the failing process runs; its address goes to the report as
// the renderer's name.
std::atomic<std::uint64_t> g_counter{0};

DWORD WINAPI Count(void*) {
  for (;;) g_counter.fetch_add(1, std::memory_order_relaxed);
}

// True when the counter of the failed process at `address` stands still: it
// is read until two reads a moment apart agree, for a generous while.
bool CounterHeld(int processId, std::uint64_t address) {
  std::uint64_t last = 0, now = 0;
  std::string why;
  if (!platform::ReadFailedProcess(processId, address, &last, sizeof last, &why)) return false;
  for (int i = 0; i < 200; ++i) {
    Sleep(50);
    if (!platform::ReadFailedProcess(processId, address, &now, sizeof now, &why)) return false;
    if (now == last) return true;
    last = now;
  }
  return false;
}

// Writes where nothing may be written. (Not to address 0: under Wine a write
// there raises nothing.)
void WriteToForbiddenPage() {
  WriteTo(static_cast<volatile int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS)));
}

DWORD WINAPI FailOnWorker(void*) {
  WriteToForbiddenPage();
  return 0;
}

// The report process's stand-in: one "name value" line per finding.
int RunProbe(int argc, char** argv) {
  const char* file = std::getenv(kProbeFileVariable);
  if (file == nullptr) return 3;
  std::ofstream out(file);
  out << "arguments " << argc - 1 << "\n";
  if (argc != 4) return 4;
  out << "process " << argv[2] << "\n";
  int processId = 0;
  std::uint64_t address = 0;
  if (!ParseCrashReportArguments(argv[2], argv[3], &processId, &address)) return 5;
  out << "parent " << platform::IsParentProcess(processId) << "\n";
  CrashFacts facts = {};
  std::string why;
  if (!platform::ReadFailedProcess(processId, address, &facts, sizeof facts, &why)) {
    out << "unread " << why << "\n";
    return 6;
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", facts.code);
  out << "magic " << (facts.magic == CrashFacts::kMagic) << "\ncode " << code << "\n";
  for (int i = 0; i < facts.parameterCount && i < 2; ++i) out << "parameter " << facts.parameters[i] << "\n";
  out << "offset " << platform::ModuleOffset(processId, facts.codeAddress) << "\n";
  out << "address " << facts.codeAddress << "\n";
  out << "vendor " << facts.glVendor << "\n";
  out << "held " << CounterHeld(processId, std::strtoull(facts.glRenderer, nullptr, 16)) << "\n";
  out << "thread " << facts.thread << "\n";
  if (const char* folder = std::getenv(kDumpFolderVariable)) {
    platform::ProcessDump dump;
    dump.processId = processId;
    dump.known = true;
    dump.thread = facts.thread;
    dump.code = facts.code;
    dump.details = facts.details;
    std::string path;
    if (platform::WriteProcessDump(folder, "probe.dmp", dump, &path, &why)) {
      out << "dump " << path << "\n";
    } else {
      out << "unwritten " << why << "\n";
    }
  }
  return 0;
}

// A minidump as the file holds it, read through the system's own layout.
class Minidump {
 public:
  explicit Minidump(const std::string& path) {
    std::ifstream in(platform::WideFromUtf8(path).c_str(), std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Valid() const {
    const auto* header = At<MINIDUMP_HEADER>(0);
    // The signature spells "MDMP".
    return header != nullptr && header->Signature == 0x504D444Du &&
           At<MINIDUMP_DIRECTORY>(header->StreamDirectoryRva, header->NumberOfStreams) != nullptr;
  }
  // The stream of that type, null when the dump has none or it does not fit.
  template <typename T>
  const T* Stream(MINIDUMP_STREAM_TYPE type) const {
    const auto* header = At<MINIDUMP_HEADER>(0);
    const auto* directory = At<MINIDUMP_DIRECTORY>(header->StreamDirectoryRva, header->NumberOfStreams);
    for (ULONG32 i = 0; i < header->NumberOfStreams; ++i)
      if (directory[i].StreamType == static_cast<ULONG32>(type) && directory[i].Location.DataSize >= sizeof(T))
        return At<T>(directory[i].Location.Rva);
    return nullptr;
  }
  std::string Text(RVA rva) const {
    const auto* length = At<ULONG32>(rva);
    if (length == nullptr) return "";
    const auto* text = At<wchar_t>(rva + sizeof(ULONG32), *length / sizeof(wchar_t));
    return text == nullptr ? "" : platform::Utf8FromWide(std::wstring(text, *length / sizeof(wchar_t)));
  }
  template <typename T>
  const T* At(std::uint64_t offset, std::uint64_t count = 1) const {
    if (offset > bytes_.size() || count * sizeof(T) > bytes_.size() - offset) return nullptr;
    return reinterpret_cast<const T*>(bytes_.data() + offset);
  }

 private:
  std::vector<char> bytes_;
};

// Runs this program with `mode`; its exit code and what its report found.
struct FailedRun {
  DWORD exitCode = 0;
  DWORD processId = 0;
  std::map<std::string, std::string> found;
};

FailedRun RunFailing(const wchar_t* mode, const std::string& dumpFolder = "") {
  FailedRun run;
  SetEnvironmentVariableA(kDumpFolderVariable, dumpFolder.empty() ? nullptr : dumpFolder.c_str());
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  wchar_t folder[MAX_PATH], file[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"skl", 0, file);
  char narrowFile[MAX_PATH * 3];
  WideCharToMultiByte(CP_UTF8, 0, file, -1, narrowFile, sizeof narrowFile, nullptr, nullptr);
  SetEnvironmentVariableA(kProbeFileVariable, narrowFile);

  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + mode;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "could not start the failing process: " << GetLastError();
    return run;
  }
  run.processId = process.dwProcessId;
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0) << "the failing process did not end";
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  std::ifstream in(narrowFile);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    run.found[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  in.close();
  DeleteFileW(file);
  return run;
}

TEST(CrashHandler, AnAccessViolationIsReportedAndEndsTheProcessWithItsCode) {
  FailedRun run = RunFailing(L"--fault");
  EXPECT_EQ(run.exitCode, 0xC0000005u);
  EXPECT_EQ(run.found["arguments"], "3");
  EXPECT_EQ(run.found["process"], std::to_string(run.processId)) << "the report names the failed process";
  EXPECT_EQ(run.found["parent"], "1") << "the failed process started the report";
  EXPECT_EQ(run.found["magic"], "1") << run.found["unread"];
  EXPECT_EQ(run.found["code"], "0xC0000005");
  EXPECT_EQ(run.found["vendor"], "Test Vendor");
  EXPECT_EQ(run.found["held"], "1") << "the failed process's other threads stand still while it is reported";
  // The faulting instruction, within the module: the same on every run.
  const std::uint64_t offset = std::stoull("0" + run.found["offset"]);
  EXPECT_GE(offset, OwnOffset(reinterpret_cast<const void*>(&WriteTo)));
  EXPECT_LT(offset, OwnOffset(reinterpret_cast<const void*>(&WriteTo)) + 16);
}

// What skyloom-lab.exe (beside this test, with the symbol files) prints for
// the dump, and its exit code.
struct LabRun {
  DWORD exitCode = 0;
  std::string output;
};

LabRun RunLabDump(const std::string& dumpPath) {
  LabRun run;
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring lab(program);
  lab = lab.substr(0, lab.find_last_of(L"\\/") + 1) + L"skyloom-lab.exe";
  std::wstring commandLine = L"\"" + lab + L"\" dump \"" + platform::WideFromUtf8(dumpPath) + L"\"";
  // Its output goes to a file, read once it has ended (a pipe's end would
  // wait for every process that might hold its other end).
  wchar_t folder[MAX_PATH], file[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"skl", 0, file);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no file for the output: " << GetLastError();
    return run;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process;
  const bool started =
      CreateProcessW(lab.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(output);
  if (!started) {
    ADD_FAILURE() << "could not start skyloom-lab.exe: " << GetLastError();
  } else {
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0) << "skyloom-lab.exe did not end";
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(file, std::ios::binary);
    // Line ends as on Linux, whichever mode the program's output is in.
    for (char c; in.get(c);)
      if (c != '\r') run.output.push_back(c);
  }
  DeleteFileW(file);
  return run;
}

// The lines of the failed thread's frames ("    #0 ..."), in order.
std::vector<std::string> FailedThreadFrames(const std::string& output) {
  std::vector<std::string> frames;
  std::istringstream lines(output);
  std::string line;
  bool inFailed = false;
  while (std::getline(lines, line)) {
    if (line.rfind("  thread ", 0) == 0) inFailed = line.find("(failed)") != std::string::npos;
    else if (inFailed && line.rfind("    #", 0) == 0) frames.push_back(line);
  }
  return frames;
}

// The error report is a minidump of the failed process, in a folder made for
// it, naming the exception, the thread it happened on and where, with the
// modules and threads of the process. (No dbghelp.dll lies beside the test:
// the system's writes it.) skyloom-lab dump reads it back: the faulting
// function with its source file, and its caller, on the main thread and on a
// worker alike.
TEST(CrashHandler, AnAccessViolationIsWrittenAsAMinidump) {
  for (const wchar_t* mode : {L"--fault", L"--fault-on-worker"}) {
    SCOPED_TRACE(platform::Utf8FromWide(mode));
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    const std::string folder = platform::Utf8FromWide(temporary) + "skyloom-dump-\xc3\xabt-" +
                               std::to_string(GetCurrentProcessId());
    FailedRun run = RunFailing(mode, folder);
    EXPECT_EQ(run.exitCode, 0xC0000005u);
    ASSERT_EQ(run.found["dump"], folder + "\\probe.dmp") << run.found["unwritten"];
    Minidump dump(run.found["dump"]);
    ASSERT_TRUE(dump.Valid());

    const auto* exception = dump.Stream<MINIDUMP_EXCEPTION_STREAM>(ExceptionStream);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(std::to_string(exception->ThreadId), run.found["thread"]);
    EXPECT_EQ(exception->ExceptionRecord.ExceptionCode, 0xC0000005u);
    EXPECT_EQ(std::to_string(exception->ExceptionRecord.ExceptionAddress), run.found["address"]);
    EXPECT_EQ(exception->ExceptionRecord.ExceptionInformation[0], 1u) << "a write";

    const auto* modules = dump.Stream<MINIDUMP_MODULE_LIST>(ModuleListStream);
    ASSERT_NE(modules, nullptr);
    const auto* module = dump.At<MINIDUMP_MODULE>(reinterpret_cast<const char*>(modules->Modules) -
                                                      reinterpret_cast<const char*>(dump.At<char>(0)),
                                                  modules->NumberOfModules);
    ASSERT_NE(module, nullptr);
    std::string faulting;
    for (ULONG32 i = 0; i < modules->NumberOfModules; ++i) {
      const std::uint64_t address = exception->ExceptionRecord.ExceptionAddress;
      if (address >= module[i].BaseOfImage && address < module[i].BaseOfImage + module[i].SizeOfImage)
        faulting = dump.Text(module[i].ModuleNameRva);
    }
    EXPECT_NE(faulting.find("crash_handler_test.exe"), std::string::npos) << faulting;

    const auto* threads = dump.Stream<MINIDUMP_THREAD_LIST>(ThreadListStream);
    ASSERT_NE(threads, nullptr);
    EXPECT_GE(threads->NumberOfThreads, 2u) << "the failed thread and the counting one";

    const LabRun lab = RunLabDump(run.found["dump"]);
    EXPECT_EQ(lab.exitCode, 0u) << lab.output;
    EXPECT_NE(lab.output.find("exception 0xC0000005 EXCEPTION_ACCESS_VIOLATION\nwrite at 0x"), std::string::npos)
        << lab.output;
    EXPECT_NE(lab.output.find("thread " + run.found["thread"] + "\n"), std::string::npos) << lab.output;
    const std::vector<std::string> frames = FailedThreadFrames(lab.output);
    ASSERT_FALSE(frames.empty()) << lab.output;
    EXPECT_NE(frames[0].find("crash_handler_test.exe+0x"), std::string::npos) << lab.output;
    EXPECT_NE(frames[0].find("WriteTo(int volatile*)+0x"), std::string::npos) << lab.output;
    EXPECT_NE(frames[0].find(" at crash_handler_test.cpp:"), std::string::npos) << lab.output;
    ASSERT_GE(frames.size(), 2u) << lab.output;
    EXPECT_NE(frames[1].find("crash_handler_test.exe+0x"), std::string::npos) << lab.output;
    EXPECT_NE(frames[1].find(" at crash_handler_test.cpp:"), std::string::npos) << lab.output;

    DeleteFileW(platform::WideFromUtf8(run.found["dump"]).c_str());
    RemoveDirectoryW(platform::WideFromUtf8(folder).c_str());
  }
}

TEST(CrashHandler, TheProgramsOwnFailureIsReportedAndEndsWithExitCode1) {
  FailedRun run = RunFailing(L"--program-failure");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_EQ(run.found["parent"], "1");
  EXPECT_EQ(run.found["magic"], "1") << run.found["unread"];
  EXPECT_EQ(run.found["code"], "0x00000001");
  EXPECT_EQ(run.found["parameter"], "1280");
  const std::uint64_t offset = std::stoull("0" + run.found["offset"]);
  EXPECT_NE(offset, std::stoull("0" + run.found["address"])) << "an offset into the module, not the address";
  EXPECT_LT(offset, 64u << 20);
}

// Another process's report argument is refused: it did not start this one.
TEST(CrashHandler, OnlyTheParentIsTheFailedProcess) {
  EXPECT_FALSE(platform::IsParentProcess(static_cast<int>(GetCurrentProcessId())));
}

// abort() and a C++ exception nothing catches (which ends in std::terminate
// and abort()) are reported as a fault is: the report process starts, and the
// process ends with the code abort() is reported with. Without the handler,
// the C runtime shows a box of its own and ends with exit code 3.
DWORD WINAPI ThrowOnWorker(void*) { throw std::runtime_error("nobody catches this"); }

int EndTheRuntime(const char* mode) {
  InstallCrashReportFilter();
  if (std::strcmp(mode, "--abort") == 0) std::abort();
  if (std::strcmp(mode, "--uncaught") == 0) throw std::runtime_error("nobody catches this");
  WaitForSingleObject(CreateThread(nullptr, 0, ThrowOnWorker, nullptr, 0, nullptr), INFINITE);
  return 0;
}

bool EndsTheRuntime(const char* mode) {
  for (const char* known : {"--abort", "--uncaught", "--uncaught-on-worker"})
    if (std::strcmp(mode, known) == 0) return true;
  return false;
}

TEST(CrashHandler, AbortAndAnUncaughtExceptionAreReported) {
  for (const wchar_t* mode : {L"--abort", L"--uncaught", L"--uncaught-on-worker"}) {
    SCOPED_TRACE(platform::Utf8FromWide(mode));
    FailedRun run = RunFailing(mode);
    EXPECT_EQ(run.exitCode, 0x40000015u);
    EXPECT_EQ(run.found["parent"], "1") << "the failed process started the report";
    EXPECT_EQ(run.found["magic"], "1") << run.found["unread"];
    EXPECT_EQ(run.found["code"], "0x40000015");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], kCrashReportArgument) == 0) return RunProbe(argc, argv);
  const bool onWorker = argc == 2 && std::strcmp(argv[1], "--fault-on-worker") == 0;
  if (onWorker || (argc == 2 && std::strcmp(argv[1], "--fault") == 0)) {
    InstallCrashReportFilter();
    char counter[32];
    std::snprintf(counter, sizeof counter, "%#llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&g_counter)));
    SetCrashReportGlStrings("Test Vendor", counter, "1.0");
    CloseHandle(CreateThread(nullptr, 0, Count, nullptr, 0, nullptr));
    while (g_counter.load() == 0) Sleep(1);
    if (onWorker) {
      WaitForSingleObject(CreateThread(nullptr, 0, FailOnWorker, nullptr, 0, nullptr), INFINITE);
    } else {
      WriteToForbiddenPage();
    }
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--program-failure") == 0) {
    InstallCrashReportFilter();
    const std::int64_t glError = 1280;
    ReportProgramFailure(1, 1, &glError);
  }
  if (argc == 2 && EndsTheRuntime(argv[1])) return EndTheRuntime(argv[1]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
