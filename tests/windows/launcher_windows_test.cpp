// SkyloomLauncher.exe as the Start menu's shortcuts start it: -config opens
// the settings sheet through the screen saver file's "config" verb, and
// -homepage hands the home page to the program of the http scheme (here a
// recording helper).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/private_registry.h"
#include "tests/windows/saver_program.h"

namespace {

using namespace saver_program;

const int kSeconds = 60;

std::wstring LauncherPath() { return TestFolder() + L"\\SkyloomLauncher.exe"; }

// Runs the launcher with the arguments and answers its exit code (-1 when it
// has not ended in time).
long RunLauncher(const std::wstring& arguments) {
  Program launcher(Quoted(LauncherPath()) + L" " + arguments);
  EXPECT_TRUE(launcher.Started());
  return launcher.ExitCodeWithin(kSeconds);
}

// The current folder, set for a test and put back.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::wstring& folder) {
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    before_ = before;
    SetCurrentDirectoryW(folder.c_str());
  }
  ~CurrentFolder() { SetCurrentDirectoryW(before_.c_str()); }

 private:
  std::wstring before_;
};

// The shortcut starts the launcher in the folder that holds Skyloom.scr (the
// system folder once installed; the build folder here).
TEST(Launcher, ConfigOpensTheSettingsSheetThroughTheScreenSaverFile) {
  platform::PrivateRegistry registry;
  ASSERT_TRUE(registry.Made());
  // The verbs of screen saver files as Windows has them, where Wine has none.
  std::unique_ptr<ClassesEntry> type, config;
  if (ClassesEntry::Current(L".scr").empty()) type = std::make_unique<ClassesEntry>(L".scr", L"scrfile");
  const std::wstring scrType = ClassesEntry::Current(L".scr");
  if (ClassesEntry::Current(scrType + L"\\shell\\config\\command").empty())
    config = std::make_unique<ClassesEntry>(scrType + L"\\shell\\config\\command", L"\"%1\"");
  CurrentFolder folder(TestFolder());

  // -config wins over -homepage.
  EXPECT_EQ(RunLauncher(L"-homepage -config"), 0);
  HWND sheet = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (sheet = FindWindowW(L"#32770", L"Skyloom")) != nullptr; }, kSeconds));
  DWORD saver = 0;
  GetWindowThreadProcessId(sheet, &saver);
  PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(saver); }, kSeconds));
}

TEST(Launcher, HomePageGoesToTheProgramOfTheWebScheme) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring record = std::wstring(temp) + L"skyloom-launcher-" + std::to_wstring(GetCurrentProcessId());
  ClassesEntry http(L"http\\shell\\open\\command", RecordingCommand(record));
  // Found anywhere in the command line, and only as written.
  for (const wchar_t* arguments : {L"-homepage", L"x--homepage-y", L"-Config -homepage"}) {
    SCOPED_TRACE(std::string(arguments, arguments + wcslen(arguments)));
    DeleteFileW(record.c_str());
    EXPECT_EQ(RunLauncher(arguments), 0);
    EXPECT_TRUE(WaitUntil([&] { return !RecordedArguments(record).empty(); }, kSeconds));
    EXPECT_EQ(RecordedArguments(record), std::vector<std::string>{"http://www.lumenfold.example/"});
  }
  DeleteFileW(record.c_str());
}

TEST(Launcher, NothingToDoEndsAtOnce) {
  for (const wchar_t* arguments : {L"", L"-CONFIG", L"homepage"}) {
    EXPECT_EQ(RunLauncher(arguments), 0) << std::string(arguments, arguments + wcslen(arguments));
  }
}

}  // namespace
