// How a run of the saver ends and what it lives through: the signals session
// managers and xscreensaver send, a display server that goes away, a window
// nobody can see for a while, and a driver that throws the back buffer away at
// every swap. Each test has an X server of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/saver_session.h"

namespace {

// Every process below `pid`, children first.
std::vector<int> Descendants(int pid) {
  std::vector<int> all;
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  while (children >> child) {
    all.push_back(child);
    for (int grandchild : Descendants(child)) all.push_back(grandchild);
  }
  return all;
}

bool Exists(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

std::string Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out = RunProgram(argv).out;
  return out.substr(0, out.find('\n'));
}

// What the preloaded swap watch last wrote; before it writes anything there
// are no copies or swaps, and no count of undefined copies to trust.
struct SwapWatch {
  long copies = 0;
  long undefined = -1;
  long swaps = 0;
};

SwapWatch ReadSwapWatch(const std::string& path) {
  SwapWatch w;
  std::sscanf(ReadWholeFile(path).c_str(), "copies %ld undefined %ld swaps %ld", &w.copies, &w.undefined, &w.swaps);
  return w;
}

class SaverLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Start()) GTEST_SKIP() << server_.Problem();
  }
  std::string Setting(const std::string& name) {
    ProgramResult r = RunProgram({BinPath("skyloom-lab"), "settings"}, session_.Environment());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::size_t at = r.out.find(name + "\t");
    if (at == std::string::npos) return "";
    const std::size_t value = r.out.rfind('\t', r.out.find('\n', at)) + 1;
    return r.out.substr(value, r.out.find('\n', at) - value);
  }
  // The run ended as on input: exit code 0, nothing it started left behind, the
  // settings file whole and holding what the run wrote.
  void ExpectCleanEnd(RunningProgram& saver, const std::vector<int>& children, const std::string& runsBefore) {
    int code = -1;
    ASSERT_TRUE(saver.WaitForExit(30, &code)) << "still running";
    EXPECT_EQ(code, 0) << saver.Err();
    for (int child : children) EXPECT_FALSE(Exists(child)) << "process " << child << " outlived the saver";
    struct stat st;
    EXPECT_NE(stat((session_.Home() / "config/Lumenfold/Skyloom/settings.reg.corrupt").c_str(), &st), 0);
    EXPECT_EQ(Setting("Seed"), "42");
    EXPECT_EQ(Setting("UCS"), std::to_string(std::stoi(runsBefore) + 1));
  }
  // The saver's display gets monitor power saving, switched on, which the saver
  // is not permitted to use: it switches it off while it runs.
  void WithMonitorPowerSaving() {
    session_.AddPreload(SKYLOOM_FAKE_DPMS_LIBRARY);
    session_.AddEnvironment("SKYLOOM_FAKE_DPMS", dpms_);
    ASSERT_TRUE(session_.Set("UCA", "10"));
    ASSERT_TRUE(session_.Set("PermitMonitorPowerSaving", "0"));
  }
  std::string PowerSaving() {
    const std::string state = ReadWholeFile(dpms_);
    return state.substr(0, state.find('\n'));
  }
  // Starts the saver full screen and waits until it has switched the power
  // saving off.
  std::unique_ptr<RunningProgram> StartWithoutPowerSaving() {
    WriteWholeFile(dpms_, "on\n");
    auto saver = session_.Start({"/s"});
    EXPECT_TRUE(saver->Running()) << saver->Err();
    EXPECT_TRUE(WaitUntil([&] { return PowerSaving() == "off"; }, 30)) << "power saving still " << PowerSaving();
    return saver;
  }
  PrivateXServer server_;
  SaverSession session_;
  std::string dpms_ = session_.Home() / "dpms";
};

// Every signal whose default would end the process ends the saver through its
// shutdown: the power saving comes back. A broken pipe is only an error.
TEST_F(SaverLifecycleTest, SignalsRunTheNormalShutdown) {
  WithMonitorPowerSaving();
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string runs = Setting("UCS");
    auto saver = StartWithoutPowerSaving();
    const std::vector<int> children = Descendants(saver->Pid());
    kill(saver->Pid(), sig);
    ExpectCleanEnd(*saver, children, runs);
    EXPECT_EQ(PowerSaving(), "on");
  }
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(saver->Running()) << saver->Err();
  kill(saver->Pid(), SIGPIPE);
  // The screenshot's key is handled after the signal has arrived.
  EXPECT_NE(session_.Screenshot(), "") << saver->Err();
  EXPECT_TRUE(saver->Running()) << "a broken pipe ended the saver";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

// The server closes the saver's connection and runs on (xkill, a window
// manager's force-quit): the saver ends, and switches the power saving back on
// through a connection of its own.
TEST_F(SaverLifecycleTest, AConnectionClosedByTheServerStillRestoresThePowerSaving) {
  WithMonitorPowerSaving();
  const std::string runs = Setting("UCS");
  auto saver = StartWithoutPowerSaving();
  const std::vector<int> children = Descendants(saver->Pid());
  const std::string window = Xdotool({"search", "--class", "WindowsScreenSaverClass"});
  ASSERT_FALSE(window.empty());
  Xdotool({"windowkill", window});
  ExpectCleanEnd(*saver, children, runs);
  EXPECT_NE(saver->Err().find("lost the connection to the display"), std::string::npos) << saver->Err();
  EXPECT_EQ(PowerSaving(), "on");
}

TEST_F(SaverLifecycleTest, ADisplayThatGoesAwayEndsTheSaverCleanly) {
  const std::string runs = Setting("UCS");
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(saver->Running()) << saver->Err();
  const std::vector<int> children = Descendants(saver->Pid());
  server_.Stop();
  ExpectCleanEnd(*saver, children, runs);
  EXPECT_NE(saver->Err().find("lost the connection to the display"), std::string::npos) << saver->Err();
}

// Frames cannot be drawn while nobody sees the window; that time must not count
// as slow frames in the first runs' frame-rate check.
TEST_F(SaverLifecycleTest, TimeUnseenIsNoPoorPerformance) {
  session_.Set("UCS", "0");
  auto saver = session_.Start({"--window"});
  ASSERT_TRUE(saver->Running()) << saver->Err();
  const std::string window = Xdotool({"search", "--onlyvisible", "--class", "WindowsScreenSaverClass"});
  ASSERT_FALSE(window.empty());
  Xdotool({"windowunmap", window});
  // Longer than the 30 seconds after which the check judges the frame rate.
  EXPECT_FALSE(WaitUntil([&] { return !saver->Running(); }, 32)) << saver->Err();
  Xdotool({"windowmap", window});
  Xdotool({"windowfocus", "--sync", window});
  EXPECT_NE(session_.Screenshot(), "") << "no frame after the window came back";
  EXPECT_TRUE(saver->Running()) << saver->Err();
  EXPECT_EQ(Setting("ExceptionGivenPoorPerformance"), "0");
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

// The command keys of a user (help, a new scene, music, pause, wallpaper,
// screenshot) keep the saver running; any other key ends it.
TEST_F(SaverLifecycleTest, CommandKeysKeepTheSaverRunningAndAnyOtherKeyEndsIt) {
  auto saver = session_.Start();
  ASSERT_TRUE(saver->Running()) << saver->Err();
  for (const char* key : {"h", "F1", "space", "m", "p", "p", "w"}) SaverSession::Key(key);
  // The screenshot's S comes after them all, so they have all been handled.
  EXPECT_NE(session_.Screenshot(), "") << saver->Err();
  EXPECT_TRUE(saver->Running()) << saver->Err();
  SaverSession::Key("x");
  int code = -2;
  ASSERT_TRUE(saver->WaitForExit(30, &code)) << "x did not end the saver";
  EXPECT_EQ(code, 0) << saver->Err();
}

// The frame drawn after a key shows its effect, and is shown as soon as it is
// drawn: with three seconds' sleep after each frame, help asked for during one
// sleep comes with the next swap. Only the help is drawn, on black.
TEST_F(SaverLifecycleTest, AKeysEffectShowsWithTheNextFrame) {
  const std::string watch = session_.Home() / "swaps";
  session_.AddPreload(SKYLOOM_SWAP_WATCH_LIBRARY);
  session_.AddEnvironment("SKYLOOM_SWAP_WATCH", watch);
  for (const char* element : {"ShowPlanets", "ShowClouds", "ShowSpaceBackdrop", "ShowPlanetaryRingsSmooth",
                              "ShowPlanetaryRingsParticles", "ShowAsteroids", "ShowStars", "ShowMoons", "ShowSuns",
                              "ShowSupernovae", "ShowLensFlares", "ShowGalaxies", "ShowComets", "ShowExplosions"})
    ASSERT_TRUE(session_.Set(element, "0"));
  ASSERT_TRUE(session_.Set("FrameSleepTimeMs", "3000"));
  auto swaps = [&] { return ReadSwapWatch(watch).swaps; };
  auto lit = [] {
    const std::string screen = RunProgram({"/usr/bin/import", "-window", "root", "-depth", "8", "gray:-"}).out;
    return screen.size() == 1280u * 720u && screen.find_first_not_of('\0') != std::string::npos;
  };
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(saver->Running()) << saver->Err();
  ASSERT_TRUE(WaitUntil([&] { return swaps() >= 1; }, 60)) << "no frame shown";
  const long first = swaps();
  ASSERT_TRUE(WaitUntil([&] { return swaps() > first; }, 60)) << "no second frame";
  const long shown = swaps();
  ASSERT_FALSE(lit()) << "something drawn before the help";
  SaverSession::Key("h");
  ASSERT_TRUE(WaitUntil(lit, 60)) << "the help never showed";
  EXPECT_EQ(swaps(), shown + 1) << "the help showed frames after the key";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

// A new scene's crossfade starts from a copy of the last frame; it must be
// taken before that frame's swap, on scene changes by time and by the space bar.
TEST_F(SaverLifecycleTest, TheCrossfadeCopiesTheLastFrameBeforeItsSwap) {
  const std::string watch = session_.Home() / "swaps";
  session_.AddPreload(SKYLOOM_SWAP_WATCH_LIBRARY);
  session_.AddEnvironment("SKYLOOM_SWAP_WATCH", watch);

  // A new scene every second.
  session_.Set("SceneIntervalS", "1");
  auto saver = session_.Start({"/s"});
  ASSERT_TRUE(saver->Running()) << saver->Err();
  ASSERT_TRUE(WaitUntil([&] { return ReadSwapWatch(watch).copies >= 3; }, 120)) << "fewer than three scene changes";
  EXPECT_EQ(ReadSwapWatch(watch).undefined, 0) << "copies taken after the swap";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);

  // New scenes only on the space bar, which is handled between frames.
  std::remove(watch.c_str());
  session_.Set("SceneIntervalS", "0");
  session_.Set("SceneIntervalEnum", "3");
  saver = session_.Start({"/s"});
  ASSERT_TRUE(saver->Running()) << saver->Err();
  ASSERT_NE(session_.Screenshot(), "") << "no frame drawn";
  for (int press = 1; press <= 2; ++press) {
    const long seen = ReadSwapWatch(watch).copies;
    SaverSession::Key("space");
    SwapWatch copied;
    ASSERT_TRUE(WaitUntil([&] { return (copied = ReadSwapWatch(watch)).copies > seen; }, 60)) << "press " << press;
    // The new scene starts in the update after the copied frame's swap; a
    // press before that belongs to the same scene change.
    ASSERT_TRUE(WaitUntil([&] { return ReadSwapWatch(watch).swaps >= copied.swaps + 2; }, 60)) << "press " << press;
  }
  EXPECT_EQ(ReadSwapWatch(watch).undefined, 0) << "copies taken after the swap";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

}  // namespace
