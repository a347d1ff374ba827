// Skyloom.scr, the relay, in a folder with blanks in its name beside a
// stand-in for Skyloom.exe that records its arguments and runs until it is
// released; and the built relay beside the real saver, full screen.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/private_registry.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/saver_program.h"

namespace {

using namespace saver_program;

const int kSeconds = 60;

std::string ReadWhole(const std::wstring& path) {
  std::string content;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return content;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, got);
  std::fclose(file);
  return content;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The relay's hidden window, found by its class and title.
HWND RelayWindowOf(DWORD process) {
  for (HWND window = FindWindowExW(nullptr, nullptr, L"quillet", L"quillet"); window != nullptr;
       window = FindWindowExW(nullptr, window, L"quillet", L"quillet")) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == process) return window;
  }
  return nullptr;
}

class RelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"Skyloom relay v1.2 " + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW((TestFolder() + L"\\Skyloom.scr").c_str(), Relay().c_str(), TRUE));
    ASSERT_TRUE(CopyFileW((TestFolder() + L"\\relay_stand_in.exe").c_str(), StandInPath().c_str(), TRUE));
  }
  void TearDown() override {
    Release();
    if (standIn_ != 0) {
      EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(standIn_); }, kSeconds));
    }
    RemoveFolder(folder_);
  }

  std::wstring Relay() const { return folder_ + L"\\Skyloom.scr"; }
  std::wstring StandInPath() const { return folder_ + L"\\Skyloom.exe"; }
  std::wstring Started() const { return StandInPath() + L".started"; }

  // The stand-in's arguments once it has started.
  bool StandInStarted(std::vector<std::string>* arguments) {
    if (!WaitUntil([&] { return Exists(Started()); }, kSeconds)) return false;
    const std::string record = ReadWhole(Started());
    standIn_ = static_cast<DWORD>(std::stoul(record));
    arguments->clear();
    for (std::size_t at = record.find('\n') + 1; at < record.size();) {
      const std::size_t end = record.find('\0', at);
      arguments->push_back(record.substr(at, end - at));
      at = end + 1;
    }
    return true;
  }

  void Release() {
    HANDLE file = CreateFileW((StandInPath() + L".release").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }

  // Ready for the next start of the stand-in.
  void Reset() {
    Release();
    if (standIn_ != 0) {
      ASSERT_TRUE(WaitUntil([&] { return ProcessEnded(standIn_); }, kSeconds));
    }
    standIn_ = 0;
    DeleteFileW(Started().c_str());
    DeleteFileW((StandInPath() + L".release").c_str());
  }

  std::wstring folder_;
  DWORD standIn_ = 0;
};

struct RelayCase {
  std::wstring commandLine;  // after the relay's own path
  std::vector<std::string> arguments;
};

TEST_F(RelayTest, WaitsInScreenSaverModeWithAHiddenWindow) {
  const RelayCase cases[] = {
      {L"/s", {"/s"}},
      {L"/S", {"/S"}},
      {L"-s", {"-s"}},
      {L"x a/sb", {"x", "a/sb"}},  // "/s" anywhere
  };
  for (const RelayCase& c : cases) {
    SCOPED_TRACE(platform::Utf8FromWide(c.commandLine));
    Reset();
    Program relay(Quoted(Relay()) + L" " + c.commandLine);
    ASSERT_TRUE(relay.Started());
    std::vector<std::string> arguments;
    ASSERT_TRUE(StandInStarted(&arguments));
    EXPECT_EQ(arguments, c.arguments);
    ASSERT_TRUE(WaitUntil([&] { return RelayWindowOf(relay.Id()) != nullptr; }, kSeconds));
    EXPECT_FALSE(IsWindowVisible(RelayWindowOf(relay.Id())));
    // Its window answers while it waits.
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(RelayWindowOf(relay.Id()), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer), 0);
    EXPECT_TRUE(relay.Running());
    Release();
    EXPECT_EQ(relay.ExitCodeWithin(kSeconds), 0);
  }
}

TEST_F(RelayTest, EndsAtOnceInOtherModesAndLeavesTheProgramRunning) {
  const RelayCase cases[] = {
      {L"/c:1234", {"/c:1234"}},
      {L"/p 1234", {"/p", "1234"}},
      {L"/c", {"/c"}},
      {L"", {}},
      {L"\"two words\" \"\" /p:7", {"two words", "", "/p:7"}},
  };
  for (const RelayCase& c : cases) {
    SCOPED_TRACE(platform::Utf8FromWide(c.commandLine));
    Reset();
    Program relay(Quoted(Relay()) + L" " + c.commandLine);
    ASSERT_TRUE(relay.Started());
    EXPECT_EQ(relay.ExitCodeWithin(kSeconds), 0);
    std::vector<std::string> arguments;
    ASSERT_TRUE(StandInStarted(&arguments));
    EXPECT_EQ(arguments, c.arguments);
    EXPECT_FALSE(ProcessEnded(standIn_)) << "the program ended with the relay";
  }
}

// Ended from outside while it waits (as the system may end a screen saver),
// the relay takes the program with it.
TEST_F(RelayTest, TheProgramEndsWhenTheWaitingRelayIsEnded) {
  Program relay(Quoted(Relay()) + L" /s");
  std::vector<std::string> arguments;
  ASSERT_TRUE(StandInStarted(&arguments));
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, relay.Id());
  ASSERT_NE(process, nullptr);
  TerminateProcess(process, 9);
  CloseHandle(process);
  EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(standIn_); }, kSeconds)) << "the program outlived the relay";
}

// Nothing to start: a missing program, or the relay itself under a program's
// name. The exit code says so, and nothing is shown.
TEST_F(RelayTest, FailsQuietlyWithoutAProgramToStart) {
  ASSERT_TRUE(DeleteFileW(StandInPath().c_str()));
  const std::wstring self = folder_ + L"\\Relayed.exe";
  ASSERT_TRUE(CopyFileW(Relay().c_str(), self.c_str(), TRUE));
  for (const std::wstring& relayPath : {Relay(), self}) {
    SCOPED_TRACE(platform::Utf8FromWide(relayPath));
    Program relay(Quoted(relayPath) + L" /s");
    ASSERT_TRUE(relay.Started());
    EXPECT_EQ(relay.ExitCodeWithin(kSeconds), 1);
    EXPECT_EQ(ChildProcessOf(relay.Id()), 0u);
  }
}

// The built relay beside the built saver, as the system's screen saver
// settings start it.
TEST(RelayedSaver, RunsFullScreenUntilAKey) {
  platform::PrivateRegistry registry;
  ASSERT_TRUE(registry.Made());
  RelayedSaverRunsUntilAKey(TestFolder() + L"\\Skyloom.scr");
}

}  // namespace
