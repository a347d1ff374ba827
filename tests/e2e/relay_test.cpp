// quillet installed as skyloom.relay beside a stand-in for the saver that
// records its arguments and runs until it is released or signalled.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// kill(pid, 0) also succeeds for a zombie, so the /proc stat line is checked too: a state of Z
// after the closing parenthesis of the command name counts as ended. The pid > 0 test keeps kill
// away from 0 and negative values, which address process groups.
bool Alive(int pid) { return pid > 0 && kill(pid, 0) == 0 && ReadWholeFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") == std::string::npos; }

// Each test puts the quillet binary in root_ as skyloom.relay and, beside it, the shell script
// skyloom, which is the name left once the relay's last dot and what follows are dropped.
class RelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // copy_file with default options fails if the target exists, so this needs root_ to be empty
    // when SetUp runs.
    fs::copy_file(BinPath("quillet"), Relay());
    WriteStandIn(root_ / "skyloom");
  }

  // The stand-in writes its pid and one bracketed line of arguments, then
  // runs until the release file appears; an ending signal is noted.
  void WriteStandIn(const std::string& path) {
    const std::string out = root_ / "started";
    // Each trap writes the signal's name to "signalled" and exits 0. The started file is written
    // to a .tmp name and then renamed, so StandIn never reads half of it. printf '[%s]' runs its
    // format once even with no arguments, which gives "[]". The loop checks for the release file
    // every 10 ms.
    WriteWholeFile(path,
                   "#!/bin/sh\n"
                   "trap 'echo TERM > \"" + (root_ / "signalled") + "\"; exit 0' TERM\n"
                   "trap 'echo INT > \"" + (root_ / "signalled") + "\"; exit 0' INT\n"
                   "trap 'echo HUP > \"" + (root_ / "signalled") + "\"; exit 0' HUP\n"
                   "{ echo $$; printf '[%s]' \"$@\"; echo; } > '" + out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n"
                   "while [ ! -e '" + (root_ / "release") + "' ]; do sleep 0.01; done\n");
    // Without the execute bits the relay could not start the script.
    chmod(path.c_str(), 0755);
  }

  std::string Relay() const { return root_ / "skyloom.relay"; }

  // argv[0] is the relay's full path, so the program it starts is found from that path and not
  // from the working folder.
  std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& arguments,
                                        const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> argv = {Relay()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<RunningProgram>(argv, env);
  }

  // The stand-in's pid once it has started, and its arguments.
  int StandIn(std::string* arguments) {
    // Returns 0 and leaves *arguments untouched if the started file does not appear in time;
    // callers assert the pid is positive.
    if (!WaitUntil([&] { return fs::exists(root_ / "started"); }, 30)) return 0;
    // The first line is the pid and the rest is the bracketed argument line, trailing newline
    // included; std::stoi reads the pid and stops at that first newline.
    const std::string text = ReadWholeFile(root_ / "started");
    *arguments = text.substr(text.find('\n') + 1);
    return std::stoi(text);
  }

  // Any file at this path, even an empty one, ends the script's loop and it exits 0.
  void Release() { WriteWholeFile(root_ / "release", ""); }

  TempFolder root_;
};

// In these modes the relay stays until the program ends. "a/sb" shows that "/s" is found inside a
// longer argument.
TEST_F(RelayTest, WaitsForTheScreensaverModes) {
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {
      {{"/s"}, {}},
      {{"/S"}, {}},
      {{"-s"}, {}},
      {{"-S"}, {}},
      {{"x", "a/sb"}, {}},  // "/s" anywhere
      {{"--root"}, {}},
      {{"-root"}, {}},
      {{"--window-id", "0x400007"}, {}},
      {{"-window-id", "12"}, {}},
      {{}, {{"XSCREENSAVER_WINDOW", "0x400007"}}},
  };
  // Files left by the previous case are removed, so StandIn waits for this run's script and that
  // script does not find an old release and end at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    fs::remove(root_ / "started");
    fs::remove(root_ / "release");
    auto relay = Start(c.arguments, c.env);
    std::string arguments;
    const int pid = StandIn(&arguments);
    ASSERT_GT(pid, 0);
    std::string expected;
    for (const std::string& a : c.arguments) expected += "[" + a + "]";
    // For example {"x", "a/sb"} must arrive as "[x][a/sb]\n" and no arguments as "[]\n".
    EXPECT_EQ(arguments, (expected.empty() ? "[]" : expected) + "\n");
    EXPECT_TRUE(relay->Running());
    Release();
    int code = -2;
    // code starts at -2 so an exit code that was never set cannot pass as 0.
    EXPECT_TRUE(relay->WaitForExit(30, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); }, 30));
  }
}

// Here the relay is waited for first; StandIn then still waits for the started file, because the
// script may start after the relay has ended.
TEST_F(RelayTest, EndsAtOnceInOtherModesAndLeavesTheProgramRunning) {
  // Arguments reach the program unchanged, blanks and empty ones included.
  const std::vector<std::vector<std::string>> cases = {
      {"/c:1234"}, {"/p", "1234"}, {"/c"}, {}, {"/a"}, {"two words", "", "/p:7"}};
  for (const std::vector<std::string>& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    fs::remove(root_ / "started");
    fs::remove(root_ / "release");
    auto relay = Start(c);
    int code = -2;
    EXPECT_TRUE(relay->WaitForExit(30, &code));
    EXPECT_EQ(code, 0);
    std::string arguments;
    const int pid = StandIn(&arguments);
    ASSERT_GT(pid, 0);
    std::string expected;
    for (const std::string& a : c) expected += "[" + a + "]";
    EXPECT_EQ(arguments, (expected.empty() ? "[]" : expected) + "\n");
    // The program must outlive the relay in these modes.
    EXPECT_TRUE(Alive(pid)) << "the program ended with the relay";
    // Releasing it keeps this case's script from running on into the next case.
    Release();
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); }, 30));
  }
}

// Each case signals the relay, never the script. Only a timely exit is checked, not its code,
// since a relay killed by a signal has no normal exit code.
TEST_F(RelayTest, EndingSignalsReachTheProgramAndNothingIsLeft) {
  // SIGKILL cannot be passed on: the program is told to end all the same.
  const std::pair<int, const char*> cases[] = {
      {SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"}, {SIGKILL, "TERM"}};
  for (const auto& [sig, heard] : cases) {
    SCOPED_TRACE(heard);
    fs::remove(root_ / "started");
    // A stale "signalled" file from the previous case would otherwise let this case pass
    // unchecked.
    fs::remove(root_ / "signalled");
    auto relay = Start({"--root"});
    std::string arguments;
    const int pid = StandIn(&arguments);
    ASSERT_GT(pid, 0);
    kill(relay->Pid(), sig);
    int code = -2;
    EXPECT_TRUE(relay->WaitForExit(30, &code));
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); }, 30)) << "the program outlived the relay";
    // With SIGKILL the relay cannot act, yet the script must still report TERM.
    EXPECT_EQ(ReadWholeFile(root_ / "signalled"), std::string(heard) + "\n");
  }
}

// Only the last "." of the relay's own file name ends the program's name: dots
// before it, in the name or in a folder, are part of the path.
TEST_F(RelayTest, StartsTheProgramNamedUpToItsLastDot) {
  // The dot in "v1.2" and the first dot in "sky.loom.relay" both stay in the path, so the program
  // is v1.2/sky.loom.
  fs::create_directory(root_ / "v1.2");
  const std::string relay = root_ / "v1.2/sky.loom.relay";
  fs::copy_file(BinPath("quillet"), relay);
  WriteStandIn(root_ / "v1.2/sky.loom");
  // "/c" makes the relay end at once, so its exit status can be checked before the script is
  // looked at.
  RunningProgram run({relay, "/c"});
  int code = -2;
  ASSERT_TRUE(run.WaitForExit(30, &code));
  ASSERT_EQ(code, 0) << run.Err();
  std::string arguments;
  const int pid = StandIn(&arguments);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(arguments, "[/c]\n");
  Release();
  EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); }, 30));
}

// "quillet" has no dot and ".relay" leaves an empty name. In self/ the name skyloom is a symlink
// to the relay itself, and in none/ nothing named skyloom exists.
TEST_F(RelayTest, RefusesNamesThatNameNoOtherProgram) {
  fs::copy_file(BinPath("quillet"), root_ / "quillet");
  fs::copy_file(BinPath("quillet"), root_ / ".relay");
  fs::create_directory(root_ / "self");
  fs::copy_file(BinPath("quillet"), root_ / "self/skyloom.relay");
  fs::create_symlink("skyloom.relay", root_ / "self/skyloom");
  fs::create_directory(root_ / "none");
  fs::copy_file(BinPath("quillet"), root_ / "none/skyloom.relay");
  const std::pair<std::string, std::string> cases[] = {
      {root_ / "quillet", "names no program"},
      {root_ / ".relay", "names no program"},
      {root_ / "self/skyloom.relay", "relay itself"},
      {root_ / "none/skyloom.relay", "could not start"},
  };
  for (const auto& [relay, why] : cases) {
    SCOPED_TRACE(relay);
    // "/s" is a waiting mode, so an exit code of 1 here comes from the refusal and not from an
    // ordinary early exit.
    const ProgramResult result = RunProgram({relay, "/s"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(why), std::string::npos) << result.err;
  }
  // No started file means none of the four runs ran the script in root_.
  EXPECT_FALSE(fs::exists(root_ / "started"));
}

}  // namespace
