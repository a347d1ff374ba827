// A failing process under the crash handler: it starts the report process
// (this test program again, with the report's private argument), which can
// read the failed process's crash facts, and ends with the failure's exit
// code, its other threads held still meanwhile. Here the report process is a
// probe that writes down what it was given and what it could read.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/crash/crash_facts.h"
#include "app/crash/crash_report_arguments.h"
#include "app/crash/crash_report_filter.h"
#include "platform/failed_process.h"

namespace {

constexpr const char* kProbeFileVariable = "SKYLOOM_CRASH_PROBE_FILE";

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
  return 0;
}

// Runs this program with `mode`; its exit code and what its report found.
struct FailedRun {
  DWORD exitCode = 0;
  DWORD processId = 0;
  std::map<std::string, std::string> found;
};

FailedRun RunFailing(const wchar_t* mode) {
  FailedRun run;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], kCrashReportArgument) == 0) return RunProbe(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--fault") == 0) {
    InstallCrashReportFilter();
    char counter[32];
    std::snprintf(counter, sizeof counter, "%#llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&g_counter)));
    SetCrashReportGlStrings("Test Vendor", counter, "1.0");
    CloseHandle(CreateThread(nullptr, 0, Count, nullptr, 0, nullptr));
    while (g_counter.load() == 0) Sleep(1);
    WriteToForbiddenPage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--program-failure") == 0) {
    InstallCrashReportFilter();
    const std::int64_t glError = 1280;
    ReportProgramFailure(1, 1, &glError);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
