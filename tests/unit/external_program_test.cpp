#include "common/external_program.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The private desktop every test here runs against, under one temporary folder:
//   data/applications/   three fake applications (player, browser, reader)
//   sysdata/mime         the system MIME database, so ".txt" is still text/plain
//   config/mimeapps.list their default associations
//   files/               documents the tests open
// No real application or association of the machine is visible.
fs::path root;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

void WriteScript(const fs::path& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The marker a fake program leaves: its pid, then one line per argument. It is
// written aside and renamed, so a reader never sees half of it.
std::string WriteMarker(const fs::path& marker) {
  std::string out = marker.string();
  return "printf '%s\\n' \"$$\" \"$@\" > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n";
}

fs::path PlayerMarker() { return root / "player.out"; }
fs::path HelperFile() { return root / "player.helper"; }
fs::path HelperTermFile() { return root / "player.helper.term"; }
fs::path ViewerMarker() { return root / "viewer.out"; }
fs::path StubbornMarker() { return root / "stubborn.out"; }

void WriteDesktopEntry(const std::string& id, const std::string& exec, const std::string& types) {
  WriteFile(root / "data/applications" / id,
            "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + exec +
            "\nMimeType=" + types + "\nNoDisplay=true\n");
}

void CreateFakePrograms() {
  // The player keeps a helper process in its group, as real players do. The
  // helper writes its pid once its SIGTERM handler is in place, and leaves a
  // note when SIGTERM reaches it, so a test can tell a polite end from a kill.
  WriteScript(root / "helper.sh",
              "exec 2>/dev/null\n"  // no "Terminated" report from the shell
              "trap 'echo term > \"$1.term\"; exit 0' TERM\n"
              "echo $$ > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n"
              "while :; do sleep 1; done\n");
  WriteScript(root / "player.sh",
              "'" + (root / "helper.sh").string() + "' '" + HelperFile().string() + "' &\n"
              "while [ ! -e '" + HelperFile().string() + "' ]; do sleep 0.01; done\n" +
              WriteMarker(PlayerMarker()) + "wait\n");
  WriteScript(root / "viewer.sh", WriteMarker(ViewerMarker()));
  WriteScript(root / "stubborn.sh", "trap '' TERM\n" + WriteMarker(StubbornMarker()) + "exec sleep 60\n");

  WriteDesktopEntry("skyloom-test-player.desktop", (root / "player.sh").string() + " %f", "text/plain;");
  WriteDesktopEntry("skyloom-test-browser.desktop", (root / "viewer.sh").string() + " %u", "x-scheme-handler/http;");
  WriteDesktopEntry("skyloom-test-reader.desktop", (root / "viewer.sh").string() + " %f", "text/html;");
  WriteFile(root / "config/mimeapps.list",
            "[Default Applications]\n"
            "text/plain=skyloom-test-player.desktop\n"
            "x-scheme-handler/http=skyloom-test-browser.desktop\n"
            "text/html=skyloom-test-reader.desktop\n");
}

class IsolatedDesktop : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "skyloom-external-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    root = folder;
    for (const char* sub : { "data/applications", "sysdata", "config", "sysconfig", "files/my docs" }) {
      fs::create_directories(root / sub);
    }
    ASSERT_TRUE(fs::exists("/usr/share/mime/mime.cache")) << "shared-mime-info is not installed";
    fs::create_directory_symlink("/usr/share/mime", root / "sysdata/mime");
    CreateFakePrograms();

    // GIO reads these once, at its first use, which comes after this.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "sysdata").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "sysconfig").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    // No session bus and no GVfs daemons: launching must not start any.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

::testing::Environment* const desktop = ::testing::AddGlobalTestEnvironment(new IsolatedDesktop);

// Polls a condition for up to ten seconds.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool WaitForFile(const fs::path& path) {
  return WaitFor([&] { return fs::exists(path); });
}

bool IsUnreapedChild(int pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

bool HasNoChildren() {
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Gone, or a zombie waiting for a parent that is not us.
bool ProcessEnded(int pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && stat.compare(close + 1, 3, " Z ") == 0;
}

// Kills and reaps a child if an assertion stopped the test before it was ended.
class ChildGuard {
 public:
  explicit ChildGuard(int pid) : pid(pid) {}
  ~ChildGuard() {
    if (pid <= 0 || !IsUnreapedChild(pid)) return;
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

 private:
  int pid;
};

// The signal masks of a running process from /proc: "SigBlk", "SigIgn", ...
unsigned long long SignalMask(int pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, field.size() + 1, field + ":") == 0) {
      return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    }
  }
  ADD_FAILURE() << field << " not found for " << pid;
  return 0;
}

bool HasSignal(unsigned long long mask, int sig) {
  return (mask >> (sig - 1)) & 1;
}

fs::path TextFile(const std::string& name) {
  fs::path path = root / "files" / name;
  WriteFile(path, "Tracks of the evening\n");
  return path;
}

void ClearMarkers() {
  for (const fs::path& marker : { PlayerMarker(), HelperFile(), HelperTermFile(), ViewerMarker(), StubbornMarker() }) {
    fs::remove(marker);
  }
}

}  // namespace

TEST(StartAssociatedProgram, FileWithoutAssociatedProgramStartsNothing) {
  fs::path blob = root / "files/blob.skyloomdata";
  WriteFile(blob, std::string("\x00\x01\x02\xff\xfe", 5));
  const std::string cases[] = {
    blob.string(),                            // a type no application takes
    (root / "files/absent.txt").string(),     // a type with a player, but no file
    "",
  };
  for (const std::string& file : cases) {
    EXPECT_EQ(0, StartAssociatedProgram(file.c_str(), true)) << file;
    EXPECT_TRUE(HasNoChildren()) << file;
  }
  EXPECT_EQ(0, StartAssociatedProgram(nullptr, false));
}

// The file name carries quotes, spaces and shell syntax: it must arrive as one
// argument, exactly as given.
TEST(StartAssociatedProgram, StartsDefaultProgramWithFileAsOneArgument) {
  ClearMarkers();
  fs::path file = TextFile("it's a \"tune\" $(date) `id`; list.txt");
  int pid = StartAssociatedProgram(file.c_str(), true);
  ChildGuard guard(pid);
  ASSERT_NE(0, pid);
  ASSERT_TRUE(WaitForFile(PlayerMarker()));
  EXPECT_EQ(std::to_string(pid) + "\n" + file.string() + "\n", Slurp(PlayerMarker()));
  EXPECT_EQ(pid, getpgid(pid)) << "the program leads a process group of its own";
}

TEST(CloseProgramWindows, EndsProgramAndItsProcessGroup) {
  ClearMarkers();
  int pid = StartAssociatedProgram(TextFile("tune.txt").c_str(), true);
  ChildGuard guard(pid);
  ASSERT_NE(0, pid);
  ASSERT_TRUE(WaitForFile(PlayerMarker()));
  int helper = std::stoi(Slurp(HelperFile()));

  CloseProgramWindows(pid);
  EXPECT_FALSE(IsUnreapedChild(pid)) << "ended and reaped";
  EXPECT_TRUE(WaitFor([&] { return ProcessEnded(helper); })) << "the rest of its group ended too";
  EXPECT_TRUE(fs::exists(HelperTermFile())) << "the group was asked with SIGTERM first";
  EXPECT_TRUE(HasNoChildren());
}

TEST(CloseProgramWindows, KillsProgramThatIgnoresTerm) {
  ClearMarkers();
  int pid = platform::SpawnProcess({ (root / "stubborn.sh").string() });
  ChildGuard guard(pid);
  ASSERT_NE(0, pid);
  ASSERT_TRUE(WaitForFile(StubbornMarker()));  // written after the trap is set
  ASSERT_TRUE(HasSignal(SignalMask(pid, "SigIgn"), SIGTERM));

  CloseProgramWindows(pid);
  EXPECT_FALSE(IsUnreapedChild(pid));
  EXPECT_TRUE(HasNoChildren());
}

TEST(CloseProgramWindows, IgnoresWhatIsNotARunningChild) {
  // Our own pid is no child of ours: signalling it or its group would end this test.
  CloseProgramWindows(getpid());
  CloseProgramWindows(0);
  CloseProgramWindows(-1);

  // A child that has already exited is only reaped.
  int pid = platform::SpawnProcess({ "/bin/true" });
  ChildGuard guard(pid);
  ASSERT_NE(0, pid);
  ASSERT_TRUE(WaitFor([&] {
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  }));
  CloseProgramWindows(pid);
  EXPECT_TRUE(HasNoChildren());
}

TEST(ExternalPlayer, SecondStartReplacesFirstAndCloseEndsIt) {
  ClearMarkers();
  fs::path file = TextFile("playlist.txt");
  StartExternalPlayer(file.c_str());
  ASSERT_TRUE(WaitForFile(PlayerMarker()));
  int first = std::stoi(Slurp(PlayerMarker()));
  ChildGuard firstGuard(first);

  ClearMarkers();
  StartExternalPlayer(file.c_str());
  EXPECT_FALSE(IsUnreapedChild(first)) << "the first player was ended, not forgotten";
  ASSERT_TRUE(WaitForFile(PlayerMarker()));
  int second = std::stoi(Slurp(PlayerMarker()));
  ChildGuard secondGuard(second);

  CloseExternalPlayer();
  EXPECT_FALSE(IsUnreapedChild(second));
  CloseExternalPlayer();  // nothing left to close
  EXPECT_TRUE(HasNoChildren());
}

// A descriptor opened without O_CLOEXEC and a blocked, ignored SIGTERM are what a
// careless start hands on to the child. The child is looked at from outside,
// through /proc, once posix_spawn has returned (the program is running by then).
TEST(SpawnProcess, ChildInheritsNoDescriptorsAndDefaultSignals) {
  int pipeEnds[2];
  ASSERT_EQ(0, pipe(pipeEnds));
  sigset_t term;
  sigset_t previousMask;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &previousMask);
  struct sigaction ignore = {};
  struct sigaction previousAction;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &previousAction);

  int pid = platform::SpawnProcess({ "/bin/sleep", "60" });
  ChildGuard guard(pid);
  sigaction(SIGTERM, &previousAction, nullptr);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  ASSERT_NE(0, pid);

  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    EXPECT_LE(std::stoi(fd.path().filename().string()), 2) << "inherited " << fd.path();
  }
  EXPECT_FALSE(HasSignal(SignalMask(pid, "SigBlk"), SIGTERM));
  EXPECT_FALSE(HasSignal(SignalMask(pid, "SigIgn"), SIGTERM));
  EXPECT_EQ(pid, getpgid(pid));
  platform::EndProcess(pid);
  EXPECT_FALSE(IsUnreapedChild(pid));
}

TEST(SpawnProcess, FailureAnswersZeroAndLeavesNoChild) {
  EXPECT_EQ(0, platform::SpawnProcess({}));
  EXPECT_EQ(0, platform::SpawnProcess({ "" }));
  EXPECT_EQ(0, platform::SpawnProcess({ (root / "no-such-program").string() }));
  EXPECT_EQ(0, platform::SpawnProcess({ (root / "files").string() }));  // a folder
  EXPECT_TRUE(HasNoChildren());
}

TEST(OpenWithShell, OpensAddressesAndFilesWithTheirHandlers) {
  fs::path help = root / "files/my docs/help.htm";
  WriteFile(help, "<html><body>Help</body></html>\n");
  const std::string url = "http://example.com/a?b=1&c='2' $(id)";
  struct Case {
    std::string text;
    std::string argument;  // what the handler receives
  };
  const Case cases[] = {
    { url, url },
    { help.string(), help.string() },  // a plain path, with a space in it
  };
  for (const Case& c : cases) {
    ClearMarkers();
    EXPECT_TRUE(OpenWithShell(c.text.c_str())) << c.text;
    ASSERT_TRUE(WaitForFile(ViewerMarker())) << c.text;
    std::string marker = Slurp(ViewerMarker());
    EXPECT_EQ(c.argument + "\n", marker.substr(marker.find('\n') + 1)) << c.text;
  }
}

TEST(OpenWithShell, FailsWithoutHandler) {
  fs::path blob = root / "files/blob.skyloomdata";
  WriteFile(blob, std::string("\x00\x01\x02\xff\xfe", 5));
  const std::string cases[] = {
    "mailto:someone@example.com",             // no mail program here
    blob.string(),                            // a type no application takes
    (root / "files/absent.htm").string(),     // a handled type, but no file
    "",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(OpenWithShell(text.c_str())) << text;
  }
  EXPECT_FALSE(OpenWithShell(nullptr));
}

TEST(FileExists, ReportsWhetherTheNameIsTaken) {
  fs::path existing = TextFile("screenshot_000.bmp");
  fs::path writeOnly = TextFile("screenshot_001.bmp");
  fs::permissions(writeOnly, fs::perms::owner_write);
  struct Case {
    std::string path;
    bool exists;
  };
  const Case cases[] = {
    { existing.string(), true },
    { writeOnly.string(), true },  // unreadable, but overwriting it would lose it
    { (root / "files").string(), true },
    { (root / "files/screenshot_002.bmp").string(), false },
    { (root / "no-such-folder/screenshot_000.bmp").string(), false },
    { "", false },
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.exists, FileExists(c.path.c_str())) << c.path;
  }
  EXPECT_FALSE(FileExists(nullptr));
}
