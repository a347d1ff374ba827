// The installed saver under the real xscreensaver: a private install, a private
// xscreensaver (its own home and .xscreensaver listing our hack) on an X server
// of the test's own, activated and deactivated with xscreensaver-command.
// xscreensaver launches no hacks for root, so as root everything of it runs as
// the user nobody, with a home that user owns.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/x_root_probe.h"

namespace {

namespace fs = std::filesystem;

const char* kXScreensaver = "/usr/bin/xscreensaver";
const char* kCommand = "/usr/bin/xscreensaver-command";

// The processes whose program is one of `programs` (their real paths).
std::vector<int> ProcessesOf(const std::vector<std::string>& programs) {
  std::vector<int> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  for (const dirent* entry = readdir(proc); entry != nullptr; entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::error_code error;
    const fs::path exe = fs::read_symlink(std::string("/proc/") + entry->d_name + "/exe", error);
    if (error) continue;
    const std::string stat = ReadWholeFile(std::string("/proc/") + entry->d_name + "/stat");
    if (stat.find(") Z") != std::string::npos) continue;
    for (const std::string& program : programs) {
      if (exe == program) found.push_back(std::atoi(entry->d_name));
    }
  }
  closedir(proc);
  return found;
}

// The share of a grid of root-window pixels that are not black.
double LitShare() {
  XRootProbe probe;
  if (!probe.Ready()) return 0.0;
  int lit = 0, all = 0;
  for (int y = 10; y < 720; y += 20) {
    for (int x = 10; x < 1280; x += 20) {
      const Rgb c = probe.Pixel(x, y);
      lit += c.red + c.green + c.blue > 60 ? 1 : 0;
      ++all;
    }
  }
  return static_cast<double>(lit) / all;
}

class XScreensaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kXScreensaver, X_OK) != 0) GTEST_SKIP() << "xscreensaver is not installed";
    chmod(prefix_.Path().c_str(), 0755);
    chmod(home_.Path().c_str(), 0755);
    const ProgramResult install = RunProgram({SKYLOOM_CMAKE_COMMAND, "--install", SKYLOOM_BUILD_DIR, "--prefix", prefix_.Path()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    saver_ = prefix_ / "lib/skyloom/skyloom";
    relay_ = prefix_ / "lib/skyloom/skyloom.relay";
    // Past the first-run checks; the soundtrack plays into SDL's silent output.
    ASSERT_EQ(RunProgram({BinPath("skyloom-lab"), "set", "UCS", "10"}, {{"XDG_CONFIG_HOME", home_ / ".config"}}).exitCode, 0);
    fs::create_directories(home_ / "runtime");
    chmod((home_ / "runtime").c_str(), 0700);
    ASSERT_TRUE(x_.Start()) << x_.Problem();
  }

  void WriteListing(const std::string& command) {
    WriteWholeFile(home_ / ".xscreensaver",
                   "mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
                   "dpmsEnabled: False\ntimeout: 1:00:00\nprograms: GL: \"Skyloom\" " + command + " \\n\n");
    // Root's files in the home become the unprivileged user's.
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      for (const auto& entry : fs::recursive_directory_iterator(home_.Path()))
        ASSERT_EQ(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0) << entry.path();
      ASSERT_EQ(chown(home_.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
  }

  // The command line as the unprivileged user (as root) with a clean
  // environment of its own.
  std::vector<std::string> AsUser(const std::vector<std::string>& argv) {
    std::vector<std::string> line;
    if (geteuid() == 0) line = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    line.insert(line.end(), {"/usr/bin/env", "-i", "HOME=" + home_.Path(), "DISPLAY=" + x_.DisplayName(),
                             "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + (home_ / "runtime"), "SDL_AUDIODRIVER=dummy"});
    line.insert(line.end(), argv.begin(), argv.end());
    return line;
  }

  int Command(const char* what) { return RunProgram(AsUser({kCommand, what})).exitCode; }

  // Activates the saver listed as `command`, sees it draw, deactivates it and
  // sees every process of ours end within two seconds.
  void RunThrough(const std::string& command, const std::vector<std::string>& programs) {
    WriteListing(command);
    RunningProgram daemon(AsUser({kXScreensaver, "-no-splash"}));
    ASSERT_TRUE(WaitUntil([&] { return Command("-time") == 0; }, 60)) << daemon.Err();
    ASSERT_EQ(Command("-activate"), 0);
    ASSERT_TRUE(WaitUntil([&] { return ProcessesOf({saver_}).size() == 1; }, 60)) << daemon.Err();
    EXPECT_EQ(ProcessesOf(programs).size(), programs.size());
    EXPECT_TRUE(WaitUntil([&] { return LitShare() > 0.05; }, 90)) << "the scene shows: " << LitShare();
    // Still running after drawing a while: it was not refused or ended.
    const std::vector<int> running = ProcessesOf({saver_});
    ASSERT_EQ(running.size(), 1u) << daemon.Err();
    // Its companions come from beside its real path.
    const std::string maps = ReadWholeFile("/proc/" + std::to_string(running.front()) + "/maps");
    for (const char* companion : {"skyloom.so", "libskyloom-audio.so"})
      EXPECT_NE(maps.find(prefix_ / "lib/skyloom/" + companion), std::string::npos) << companion;

    ASSERT_EQ(Command("-deactivate"), 0);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(programs).empty(); }, 30));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_LE(seconds, 2.0) << "the saver took that long to end";
    std::printf("the saver ended %.2f s after -deactivate\n", seconds);

    Command("-exit");
    int code = 0;
    EXPECT_TRUE(daemon.WaitForExit(30, &code));
    EXPECT_TRUE(ProcessesOf({saver_, relay_}).empty());
  }

  TempFolder prefix_;
  TempFolder home_;
  PrivateXServer x_;
  std::string saver_;
  std::string relay_;
};

TEST_F(XScreensaverTest, RunsTheInstalledHack) {
  // Through the link in xscreensaver's hack folder: the saver finds its
  // companions beside its real path.
  RunThrough(prefix_ / "libexec/xscreensaver/skyloom --root", {saver_});
}

TEST_F(XScreensaverTest, RunsTheSaverThroughTheRelay) {
  RunThrough(relay_ + " --root", {saver_, relay_});
}

}  // namespace
