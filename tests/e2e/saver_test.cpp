// The saver as the desktop runs it: full screen, preview and xscreensaver modes
// under the test display, driven with xdotool.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/x_root_probe.h"

namespace {

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Trim(RunProgram(argv).out);
}

// The first visible window of a class, or "" when there is none yet.
std::string VisibleWindow(const std::string& windowClass) {
  std::string ids = Xdotool({"search", "--onlyvisible", "--class", windowClass});
  return ids.substr(0, ids.find('\n'));
}

class SaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    mkdir((home_ / "config").c_str(), 0700);
    // A fixed seed and no surprises from the first-run checks.
    Set("Seed", "1");
    Set("UCS", "10");
  }
  void Set(const std::string& name, const std::string& value) {
    ProgramResult r = RunProgram({BinPath("skyloom-lab"), "set", name, value}, Env());
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::map<std::string, std::string> Env() const {
    return {{"XDG_CONFIG_HOME", home_ / "config"}, {"HOME", home_.Path()}, {"XSCREENSAVER_WINDOW", ""}};
  }
  std::unique_ptr<RunningProgram> Start(std::vector<std::string> args, std::map<std::string, std::string> extra = {}) {
    args.insert(args.begin(), BinPath("skyloom"));
    std::map<std::string, std::string> env = Env();
    for (auto& [k, v] : extra) env[k] = v;
    return std::make_unique<RunningProgram>(args, env);
  }
  // Waits for the full-screen saver's window and answers its id.
  std::string WaitForSaverWindow(RunningProgram& saver) {
    std::string window;
    EXPECT_TRUE(WaitUntil([&] { return !(window = VisibleWindow("WindowsScreenSaverClass")).empty() || !saver.Running(); }, 30))
        << "no saver window";
    EXPECT_TRUE(saver.Running()) << saver.Err();
    return window;
  }
  // Presses S and waits for the numbered screenshot: proof that the saver has
  // handled every event sent before it.
  void ScreenshotAndWait(const std::string& name) {
    Xdotool({"key", "s"});
    ASSERT_TRUE(WaitUntil([&] { return FileSize(home_ / name) > 0; }, 30)) << name;
  }
  static long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  TempFolder home_;
};

TEST_F(SaverTest, FullScreenCoversTheScreenAndEscEndsIt) {
  auto saver = Start({"/s"});
  std::string window = WaitForSaverWindow(*saver);
  ASSERT_FALSE(window.empty());
  std::string geometry = Xdotool({"getwindowgeometry", window});
  EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 1280x720"), std::string::npos) << geometry;
  Xdotool({"key", "Escape"});
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0) << saver->Err();
}

TEST_F(SaverTest, ScreenshotsAreNumberedBitmapsOfTheWholeFrame) {
  Set("AppDir", home_.Path());
  auto saver = Start({"/s"});
  ASSERT_FALSE(WaitForSaverWindow(*saver).empty());
  ScreenshotAndWait("screenshot_000.bmp");
  ScreenshotAndWait("screenshot_001.bmp");
  ASSERT_TRUE(WaitUntil([&] { return FileSize(home_ / "screenshot_001.bmp") == 2764854; }, 30));
  EXPECT_EQ(FileSize(home_ / "screenshot_000.bmp"), 2764854);
  ProgramResult id = RunProgram({"/usr/bin/identify", "-format", "%w %h", home_ / "screenshot_000.bmp"});
  EXPECT_EQ(id.out, "1280 720") << id.err;
  Xdotool({"key", "Escape"});
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

TEST_F(SaverTest, AutoCloseEndsTheSaverByItself) {
  Set("BCS", "2");
  auto saver = Start({"/s"});
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(60, &code)) << "still running";
  EXPECT_EQ(code, 0) << saver->Err();
}

// Mouse movement right after the start is swallowed; later it ends the saver.
// Whether a move lands in the first second depends on how busy the machine is,
// so a try whose move came late proves nothing and is repeated.
TEST_F(SaverTest, EarlyMouseMovementIsIgnored) {
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
    const std::string folder = "try" + std::to_string(attempt);
    mkdir((home_ / folder).c_str(), 0700);
    Set("AppDir", home_ / folder);
    const std::string shot = folder + "/screenshot_000.bmp";
    Xdotool({"mousemove", "100", "100"});
    const auto start = std::chrono::steady_clock::now();
    auto saver = Start({"/s"});
    ASSERT_FALSE(WaitForSaverWindow(*saver).empty());
    Xdotool({"mousemove", "600", "400"});
    const double moveAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Xdotool({"key", "s"});
    WaitUntil([&] { return FileSize(home_ / shot) > 0 || !saver->Running(); }, 30);
    if (saver->Running()) {
      shown = true;
      // Keep moving until the first second is over: then movement ends it.
      int x = 100;
      ASSERT_TRUE(WaitUntil(
          [&] {
            x = x == 100 ? 700 : 100;
            Xdotool({"mousemove", std::to_string(x), "300"});
            return !saver->Running();
          },
          60));
    } else {
      ASSERT_GT(moveAfter, 0.5) << "a move " << moveAfter << " s after the start ended the saver";
    }
  }
  EXPECT_TRUE(shown) << "the machine was too busy to move the mouse within the first second";
}

TEST_F(SaverTest, OnlyEscapeEndsTheSaverWhenAsked) {
  Set("AppDir", home_.Path());
  Set("OnlyEscapeKeyExits", "1");
  auto saver = Start({"/s"});
  ASSERT_FALSE(WaitForSaverWindow(*saver).empty());
  Xdotool({"key", "a", "Return", "F7"});
  Xdotool({"mousemove", "10", "10"});
  Xdotool({"mousemove", "900", "500"});
  ScreenshotAndWait("screenshot_000.bmp");
  EXPECT_TRUE(saver->Running());
  Xdotool({"key", "Escape"});
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

TEST_F(SaverTest, ASecondFullScreenSaverIsRefused) {
  auto first = Start({"/s"});
  ASSERT_FALSE(WaitForSaverWindow(*first).empty());
  auto second = Start({"/s"});
  int code = -1;
  ASSERT_TRUE(second->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(first->Running());
  Xdotool({"key", "Escape"});
  ASSERT_TRUE(first->WaitForExit(30, &code));
}

// A preview, an xscreensaver window given by id or in the environment: the saver
// draws inside that window only and ends when the window goes away.
TEST_F(SaverTest, DrawsIntoAForeignWindowAndEndsWithIt) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool inEnvironment;
  } cases[] = {
      {"preview", {"/p", "ID"}, false},
      {"xscreensaver id", {"--window-id", "ID"}, false},
      {"xscreensaver environment", {"-root"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = std::make_unique<RunningProgram>(std::vector<std::string>{BinPath("x_test_window"), "320", "200", "100", "50"});
    std::string id;
    ASSERT_TRUE(WaitUntil([&] { return !(id = Trim(host->Out())).empty(); }, 30));
    XRootProbe probe;
    ASSERT_TRUE(probe.Ready());
    ASSERT_TRUE(WaitUntil([&] { return probe.Pixel(260, 150) == Rgb{255, 255, 255}; }, 30)) << "the host window is white";
    const Rgb outsideBefore[2] = {probe.Pixel(90, 40), probe.Pixel(421, 251)};
    std::vector<std::string> args = c.args;
    for (auto& a : args) if (a == "ID") a = id;
    auto saver = Start(args, c.inEnvironment ? std::map<std::string, std::string>{{"XSCREENSAVER_WINDOW", id}}
                                            : std::map<std::string, std::string>{});
    // The saver's window appears as a child of the host window, at its size.
    std::string tree;
    ASSERT_TRUE(WaitUntil(
        [&] {
          tree = RunProgram({"/usr/bin/xwininfo", "-children", "-id", id}).out;
          return tree.find("1 child") != std::string::npos || !saver->Running();
        },
        30));
    ASSERT_TRUE(saver->Running()) << saver->Err();
    EXPECT_NE(tree.find("320x200+0+0"), std::string::npos) << tree;
    // The white host window shows the scene where the saver draws (after the
    // crossfade from what was there); around it the screen stays as it was.
    const Rgb white{255, 255, 255};
    for (const auto& [x, y] : {std::pair<int, int>{260, 150}, {101, 51}, {418, 248}}) {
      EXPECT_TRUE(WaitUntil([&] { return !(probe.Pixel(x, y) == white); }, 60)) << "nothing drawn at " << x << "," << y;
    }
    // And it is a scene, not a cleared window: stars, a planet, a nebula.
    int coloured = 0;
    EXPECT_TRUE(WaitUntil([&] { return (coloured = probe.ColouredPixels(100, 50, 320, 200)) >= 320; }, 60))
        << "only " << coloured << " pixels of a scene";
    EXPECT_EQ(probe.Pixel(90, 40), outsideBefore[0]) << "the saver drew outside its window";
    EXPECT_EQ(probe.Pixel(421, 251), outsideBefore[1]) << "the saver drew outside its window";
    // The saver follows its window's size.
    Xdotool({"windowsize", id, "400", "260"});
    ASSERT_TRUE(WaitUntil(
        [&] { return RunProgram({"/usr/bin/xwininfo", "-children", "-id", id}).out.find("400x260+0+0") != std::string::npos; },
        30));
    host.reset();  // kills the host: the server destroys its window
    int code = -1;
    ASSERT_TRUE(saver->WaitForExit(30, &code)) << "the saver outlived its window";
    EXPECT_EQ(code, 0) << saver->Err();
  }
}

TEST_F(SaverTest, LosingTheScreenToAnotherWindowEndsTheSaver) {
  auto saver = Start({"/s"});
  ASSERT_FALSE(WaitForSaverWindow(*saver).empty());
  auto other = std::make_unique<RunningProgram>(std::vector<std::string>{BinPath("x_test_window"), "200", "100"});
  std::string id;
  ASSERT_TRUE(WaitUntil([&] { return !(id = Trim(other->Out())).empty(); }, 30));
  Xdotool({"windowfocus", id});
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

// Without acceleration, the runs after the first go on in software rendering
// (the first run's report is the crash report test's).
TEST_F(SaverTest, WithoutAccelerationLaterRunsGoOn) {
  Set("TestExceptionNoHardwareAcceleration", "1");
  Set("AppDir", home_.Path());
  auto saver = Start({"/s"});
  ASSERT_FALSE(WaitForSaverWindow(*saver).empty());
  ScreenshotAndWait("screenshot_000.bmp");
  Xdotool({"key", "Escape"});
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

TEST_F(SaverTest, AnEightBitScreenGetsTheColourMessageAndNoSaver) {
  PrivateXServer server;
  ASSERT_TRUE(server.Start(8)) << server.Problem();
  auto saver = Start({"/s"});
  std::string dialog;
  ASSERT_TRUE(WaitUntil([&] { return !(dialog = VisibleWindow("skyloom")).empty() || !saver->Running(); }, 30));
  ASSERT_TRUE(saver->Running()) << saver->Err();
  EXPECT_TRUE(VisibleWindow("WindowsScreenSaverClass").empty());
  EXPECT_NE(saver->Err().find("Please change your screen resolution to at least 16 bits of color."), std::string::npos);
  Xdotool({"key", "Return"});
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

TEST_F(SaverTest, ModesWithoutASaverWindowSayWhatTheyDo) {
  // The settings need a display; without one the saver says so and fails.
  std::map<std::string, std::string> noDisplay = Env();
  noDisplay["DISPLAY"] = "";
  ProgramResult configure = RunProgram({BinPath("skyloom"), "/c"}, noDisplay);
  EXPECT_EQ(configure.exitCode, 1);
  EXPECT_NE(configure.err.find("cannot open the display"), std::string::npos) << configure.err;
  ProgramResult password = RunProgram({BinPath("skyloom"), "/a"}, Env());
  EXPECT_EQ(password.exitCode, 0);
  EXPECT_FALSE(password.err.empty());
  ProgramResult bad = RunProgram({BinPath("skyloom"), "/p"}, Env());
  EXPECT_EQ(bad.exitCode, 2);
  ProgramResult gone = RunProgram({BinPath("skyloom"), "/p", "0x7fffff"}, Env());
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_NE(gone.err.find("no window"), std::string::npos) << gone.err;
}

}  // namespace
