// Memory figures and the program's own path and name.
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

TEST(SystemInfoWindows, MemoryFiguresAreInRange) {
  const std::uint64_t total = platform::TotalPhysicalMemory();
  // These are loose floors: more than 64 MiB of RAM, and at least 2 GiB of address space, the
  // usual user space of a 32-bit Windows process.
  EXPECT_GT(total, 64 * kMiB);
  EXPECT_LE(platform::AvailablePhysicalMemory(), total);
  const std::uint64_t space = platform::VirtualAddressSpaceSize();
  EXPECT_GE(space, 2048 * kMiB);
  const std::uint64_t mapped = platform::MappedVirtualMemory();
  // Mapped memory must be more than zero and less than the whole address space.
  EXPECT_GT(mapped, 0u);
  EXPECT_LT(mapped, space);
  platform::ReleaseFreeMemory();
}

// A copy of this program in a folder of non-ASCII name finds its own path and
// name (the copy checks, the test starts it).
TEST(SystemInfoWindows, TheProgramFindsItsOwnPathAndName) {
  wchar_t expected[MAX_PATH];
  // When this variable is set, this process is the copy started below. It checks its own path and
  // name against what the starter put in the environment, and its test result becomes the exit
  // code the starter checks.
  if (GetEnvironmentVariableW(L"SKYLOOM_EXPECTED_PROGRAM_PATH", expected, MAX_PATH) != 0) {
    EXPECT_EQ(platform::ProgramPath(), platform::Utf8FromWide(expected));
    EXPECT_STREQ(platform::ProgramName(), "copy \xE2\x98\x85.exe");
    return;
  }
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  // The process id keeps runs from sharing a folder, and the non-ASCII letters in the folder and
  // file names exercise the conversion from wide text to UTF-8.
  const std::wstring folder = temp + std::wstring(L"skyloom-\u00e6\u00f8\u00e5-") + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring copy = folder + L"\\copy \u2605.exe";
  ASSERT_TRUE(CopyFileW(self, copy.c_str(), TRUE));

  // The child inherits this environment because CreateProcessW gets a null environment. The
  // variable is cleared right after so that the rest of this process does not see it.
  SetEnvironmentVariableW(L"SKYLOOM_EXPECTED_PROGRAM_PATH", copy.c_str());
  // The filter runs only this test in the child, so the child takes the early branch above.
  std::wstring command = L"\"" + copy + L"\" --gtest_filter=SystemInfoWindows.TheProgramFindsItsOwnPathAndName";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started =
      CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(L"SKYLOOM_EXPECTED_PROGRAM_PATH", nullptr);
  DWORD exitCode = 1;
  if (started) {
    // If the wait times out, the exit code reads STILL_ACTIVE, so the expectation below fails; if
    // the process never started, exitCode keeps its 1.
    WaitForSingleObject(process.hProcess, 120000);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  // Cleanup comes before the assertions, so a failing ASSERT does not leave the copy or the folder
  // behind.
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(folder.c_str());
  ASSERT_TRUE(started) << GetLastError();
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
