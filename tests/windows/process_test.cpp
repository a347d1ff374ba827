// Starting, waiting for and ending programs, and handing files to their
// handlers, with real child processes (process_test_helper.exe).
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cwctype>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/windows/child_command_line.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/test_files.h"

namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

const int kWaitMs = 20000;

std::string Helper() { return BuiltProgram("process_test_helper.exe"); }

// The arguments CommandLineToArgvW reads from a command line.
std::vector<std::string> SplitAsTheSystemDoes(const std::wstring& commandLine) {
  int count = 0;
  wchar_t** split = CommandLineToArgvW(commandLine.c_str(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; split != nullptr && i < count; ++i) arguments.push_back(Utf8FromWide(split[i]));
  LocalFree(split);
  return arguments;
}

std::vector<std::string> NulSeparated(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  return parts;
}

// Ends a process at the end of a test whatever the test found, so that a
// process left running cannot hold the test's output open.
class EndedAtExit {
 public:
  explicit EndedAtExit(int pid) : process_(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {}
  ~EndedAtExit() {
    if (process_ != nullptr) {
      TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
  }
  EndedAtExit(const EndedAtExit&) = delete;
  EndedAtExit& operator=(const EndedAtExit&) = delete;

 private:
  HANDLE process_;
};

// True when the process has ended (or was never there) within the time.
bool Ends(int pid, DWORD limitMs = kWaitMs) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return true;
  const bool ended = WaitForSingleObject(process, limitMs) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

bool SamePath(const std::string& a, const std::string& b) {
  return CompareStringOrdinal(WideFromUtf8(a).c_str(), -1, WideFromUtf8(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::vector<int> NumbersIn(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> numbers;
  for (int n; in >> n;) numbers.push_back(n);
  return numbers;
}

TEST(ChildCommandLine, EveryArgumentComesBackAsItWas) {
  const std::string program = "C:\\Program Files\\Skyloom\\helper.exe";
  const std::vector<std::string> arguments = {
      "plain",
      "two words",
      "",
      "tab\there",
      "new\nline",
      "quote\"inside",
      "\"",
      "\"\"",
      "ends with a backslash\\",
      "ends with two\\\\",
      "C:\\folder\\",
      "\\\\server\\share\\",
      "back\\slashes\\\\before\\\\\\\"a quote",
      "a\\\"b",
      "\\",
      "nai\xCC\x88ve \xE2\x9C\x93 \xE6\xBC\xA2\xE5\xAD\x97",
  };
  for (const std::string& argument : arguments) {
    SCOPED_TRACE(argument);
    std::wstring line;
    ASSERT_TRUE(platform::ChildCommandLine({program, argument}, &line));
    EXPECT_EQ(SplitAsTheSystemDoes(line), (std::vector<std::string>{program, argument})) << Utf8FromWide(line);
  }
  // All at once, and a program name without blanks.
  std::vector<std::string> all = {"C:\\bin\\tool.exe"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::wstring line;
  ASSERT_TRUE(platform::ChildCommandLine(all, &line));
  EXPECT_EQ(SplitAsTheSystemDoes(line), all);
}

TEST(ChildCommandLine, TextsThatCannotBePassedAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {}, {""}, {"C:\\a\"b.exe"}, {"C:\\tool.exe", std::string("nul\0inside", 10)}};
  for (const auto& argv : refused) {
    std::wstring line = L"untouched";
    EXPECT_FALSE(platform::ChildCommandLine(argv, &line));
    EXPECT_EQ(line, L"untouched");
  }
}

// The arguments and exit code a real child sees, its program in a folder
// whose name has blanks and letters beyond ASCII.
TEST(SpawnProcess, TheChildGetsItsArgumentsAndItsExitCodeComesBack) {
  TestFolder folder;
  const std::string copyFolder = folder / "with blanks \xC3\xBC";
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(copyFolder).c_str(), nullptr));
  const std::string program = copyFolder + "\\helper \xE2\x9C\x93.exe";
  ASSERT_TRUE(CopyFileW(WideFromUtf8(Helper()).c_str(), WideFromUtf8(program).c_str(), TRUE));

  const std::string out = folder / "args";
  const std::vector<std::string> argv = {program,          "args", out, "two words", "quote\"inside",
                                         "ends in \\",     "",     "\xC3\xBCnic\xC3\xB6" "de", "\\\\server\\share\\"};
  const int pid = platform::SpawnProcess(argv);
  ASSERT_GT(pid, 0);
  int exitCode = -1;
  ASSERT_TRUE(platform::WaitForProcess(pid, kWaitMs, &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(NulSeparated(ReadWholeFile(out)), argv);

  const int three = platform::SpawnProcess({Helper(), "exit", "3"});
  ASSERT_GT(three, 0);
  ASSERT_TRUE(platform::WaitForProcess(three, kWaitMs, &exitCode));
  EXPECT_EQ(exitCode, 3);
  // Waited for: forgotten, as its id may now name another process.
  EXPECT_FALSE(platform::WaitForProcess(three, 0, &exitCode));
}

TEST(SpawnProcess, WorkingFolderAndStandardInputFromAFile) {
  TestFolder folder;
  const std::string input = folder / "input.txt";
  WriteWholeFile(input, "anonymous\r\ncd incoming\r\n\xC3\xA9t\xC3\xA9\r\n");
  const std::string work = folder / "work folder";
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(work).c_str(), nullptr));
  const std::string out = folder / "where";

  const int pid = platform::SpawnProcessWith({Helper(), "where", out}, work, input);
  ASSERT_GT(pid, 0);
  int exitCode = -1;
  ASSERT_TRUE(platform::WaitForProcess(pid, kWaitMs, &exitCode));
  EXPECT_EQ(exitCode, 0);
  const std::vector<std::string> parts = NulSeparated(ReadWholeFile(out) + '\0');
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_TRUE(SamePath(parts[0], work)) << parts[0];
  EXPECT_EQ(parts[1], ReadWholeFile(input));

  // Either of them missing: nothing is started.
  EXPECT_EQ(platform::SpawnProcessWith({Helper(), "where", out}, folder / "missing", input), 0);
  EXPECT_EQ(platform::SpawnProcessWith({Helper(), "where", out}, work, folder / "missing.txt"), 0);
}

// A pipe of ours that the child held too would never report its end to us.
TEST(SpawnProcess, OnlyTheStandardHandlesAreInherited) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, &inheritable, 0));
  const int pid = platform::SpawnProcess({Helper(), "sleep"});
  CloseHandle(writing);
  ASSERT_GT(pid, 0);
  DWORD available = 0;
  EXPECT_FALSE(PeekNamedPipe(reading, nullptr, 0, nullptr, &available, nullptr)) << "the child holds our pipe";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(reading);
  platform::EndProcess(pid);
}

TEST(SpawnProcess, AProgramThatIsNotThereIsNotStarted) {
  TestFolder folder;
  EXPECT_EQ(platform::SpawnProcess({folder / "missing.exe"}), 0);
  EXPECT_EQ(platform::SpawnProcess({}), 0);
  // The name is a path: the PATH is not searched.
  EXPECT_EQ(platform::SpawnProcess({"cmd.exe", "/c", "exit 0"}), 0);
  EXPECT_EQ(platform::StartDetachedProcess({folder / "missing.exe"}), 0);
}

// A child that does not end in time is still running; EndProcess ends it and
// what it started, and both count as ours until then.
TEST(EndProcess, EndsTheChildAndWhatItStarted) {
  TestFolder folder;
  const std::string pidFile = folder / "pid";
  const int child = platform::SpawnProcess({Helper(), "spawn", pidFile});
  ASSERT_GT(child, 0);
  int grandchild = 0;
  ASSERT_TRUE(Eventually([&] {
    const std::vector<int> ids = NumbersIn(ReadWholeFile(pidFile));
    grandchild = ids.empty() ? 0 : ids[0];
    return grandchild != 0;
  }));
  ASSERT_GT(grandchild, 0);
  EndedAtExit cleanup(grandchild);
  EXPECT_TRUE(platform::IsOwnDescendant(child));
  EXPECT_TRUE(platform::IsOwnDescendant(grandchild));
  EXPECT_FALSE(platform::IsOwnDescendant(static_cast<int>(GetCurrentProcessId())));
  EXPECT_FALSE(platform::IsOwnDescendant(0));
  EXPECT_FALSE(platform::IsOwnDescendant(-1));

  int exitCode = 0;
  EXPECT_FALSE(platform::WaitForProcess(child, 50, &exitCode));
  platform::EndProcess(child);
  EXPECT_TRUE(Ends(child));
  EXPECT_TRUE(Ends(grandchild));
  EXPECT_FALSE(platform::WaitForProcess(child, 0, &exitCode));
  platform::EndProcess(child);  // already ended: nothing to do
  platform::EndProcess(0);
}

// A tied child ends when the process that started it ends, however it ends; a
// detached one runs on and is nobody's.
TEST(SpawnProcess, TiedChildrenEndWithTheirStarterDetachedOnesDoNot) {
  TestFolder folder;
  const std::string pidFile = folder / "pids";
  const int starter = platform::SpawnProcess({Helper(), "spawn-and-exit", pidFile});
  ASSERT_GT(starter, 0);
  int exitCode = -1;
  ASSERT_TRUE(platform::WaitForProcess(starter, kWaitMs, &exitCode));
  ASSERT_EQ(exitCode, 0);
  const std::vector<int> ids = NumbersIn(ReadWholeFile(pidFile));
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_GT(ids[0], 0);
  ASSERT_GT(ids[1], 0);
  EndedAtExit cleanupTied(ids[0]);
  EndedAtExit cleanupDetached(ids[1]);
  HANDLE detached = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(ids[1]));
  ASSERT_NE(detached, nullptr);

  EXPECT_TRUE(Ends(ids[0]));
  EXPECT_EQ(WaitForSingleObject(detached, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the detached program ended too";
  EXPECT_FALSE(platform::IsOwnDescendant(ids[1]));
  CloseHandle(detached);
}

TEST(FindProgramInPath, LooksInThePathOnly) {
  const std::string cmd = platform::FindProgramInPath("cmd");
  ASSERT_FALSE(cmd.empty());
  EXPECT_TRUE(SamePath(cmd.substr(cmd.size() - 8), "\\cmd.exe")) << cmd;
  EXPECT_TRUE(SamePath(platform::FindProgramInPath("cmd.exe"), cmd));
  EXPECT_EQ(platform::FindProgramInPath("no-such-program-anywhere"), "");
  EXPECT_EQ(platform::FindProgramInPath(""), "");

  // A program in the current folder that the PATH does not name.
  TestFolder folder;
  ASSERT_TRUE(CopyFileW(WideFromUtf8(Helper()).c_str(), WideFromUtf8(folder / "onlyhere.exe").c_str(), TRUE));
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(WideFromUtf8(folder.Path()).c_str()));
  EXPECT_EQ(platform::FindProgramInPath("onlyhere"), "");
  SetCurrentDirectoryW(before);
}

// Files of a type of the test's own, whose handler is the helper: it leaves
// "<file>.opened" beside the file it was given. Registered in
// HKEY_CLASSES_ROOT itself, the one place both Windows and Wine read (Wine
// does not merge the user's classes into it).
class DefaultHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring command = L"\"" + WideFromUtf8(Helper()) + L"\" record \"%1\"";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, kExtensionKey, nullptr, REG_SZ, kTypeName,
                              sizeof(wchar_t) * (wcslen(kTypeName) + 1)),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, kCommandKey, nullptr, REG_SZ, command.c_str(),
                              static_cast<DWORD>(sizeof(wchar_t) * (command.size() + 1))),
              ERROR_SUCCESS);
    WriteWholeFile(file_, "x");
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kExtensionKey);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kTypeKey);
  }

  static constexpr const wchar_t* kExtensionKey = L".skyloomtest";
  static constexpr const wchar_t* kTypeKey = L"Skyloom.TestFile";
  static constexpr const wchar_t* kCommandKey = L"Skyloom.TestFile\\shell\\open\\command";
  static constexpr const wchar_t* kTypeName = L"Skyloom.TestFile";

  TestFolder folder_;
  const std::string file_ = folder_ / "picture one.skyloomtest";
};

TEST_F(DefaultHandlerTest, FindsTheProgramOfTheFilesType) {
  EXPECT_TRUE(SamePath(platform::FindDefaultProgram(file_), Helper())) << platform::FindDefaultProgram(file_);
  EXPECT_EQ(platform::FindDefaultProgram(folder_ / "missing.skyloomtest"), "");
  const std::string unknown = folder_ / "file.nothingregistered";
  WriteWholeFile(unknown, "x");
  EXPECT_EQ(platform::FindDefaultProgram(unknown), "");
  EXPECT_EQ(platform::FindDefaultProgram(""), "");
}

// Only an existing file of a registered type starts a program, and nothing
// is left to the shell to ask about.
TEST_F(DefaultHandlerTest, StartsNoAssociatedProgramForWhatHasNone) {
  const std::string unknown = folder_ / "file.nothingregistered";
  WriteWholeFile(unknown, "x");
  for (const std::string& file : {unknown, folder_ / "missing.skyloomtest", folder_.Path(), std::string()})
    EXPECT_EQ(platform::SpawnAssociatedProgram(file, true), 0) << file;
}

TEST_F(DefaultHandlerTest, OpensTheFileWithIt) {
  ASSERT_TRUE(platform::OpenWithDefaultHandlerAndWait(file_, kWaitMs));
  EXPECT_TRUE(Eventually([&] { return FileThere(file_ + ".opened"); }));

  const std::string second = folder_ / "second.skyloomtest";
  WriteWholeFile(second, "x");
  ASSERT_TRUE(platform::OpenWithDefaultHandler(second));
  EXPECT_TRUE(Eventually([&] { return FileThere(second + ".opened"); }));

  // No handler, or nothing to open: answered, with no dialog of the shell's.
  const std::string unknown = folder_ / "file.nothingregistered";
  WriteWholeFile(unknown, "x");
  EXPECT_FALSE(platform::OpenWithDefaultHandler(unknown));
  EXPECT_FALSE(platform::OpenWithDefaultHandlerAndWait(unknown, kWaitMs));
  EXPECT_FALSE(platform::OpenWithDefaultHandler(""));
}

}  // namespace
