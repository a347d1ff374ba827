// Scenes as the user sees them in the running saver: pause stops the picture,
// the camera moves again after it, and the space bar changes the scene.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_program.h"

namespace {

// True when the bitmap has a pixel that is not black.
bool ShowsSomething(const std::string& bitmap) {
  for (size_t i = 54; i < bitmap.size(); ++i) {
    if (bitmap[i] > 8) return true;
  }
  return false;
}

class SceneAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    mkdir((home_ / "config").c_str(), 0700);
    mkdir((home_ / "shots").c_str(), 0700);
    Set("Seed", "42");
    Set("UCS", "10");
    Set("AppDir", home_ / "shots");
  }
  void Set(const std::string& name, const std::string& value) {
    ASSERT_EQ(RunProgram({BinPath("skyloom-lab"), "set", name, value}, Env()).exitCode, 0);
  }
  std::map<std::string, std::string> Env() const {
    return {{"XDG_CONFIG_HOME", home_ / "config"}, {"HOME", home_.Path()}, {"XSCREENSAVER_WINDOW", ""}};
  }
  void Key(const char* key) { RunProgram({"/usr/bin/xdotool", "key", key}); }
  // Takes the next numbered screenshot and answers its bytes.
  std::string Shot() {
    char name[64];
    std::snprintf(name, sizeof name, "shots/screenshot_%03d.bmp", shots_++);
    Key("s");
    const std::string path = home_ / name;
    struct stat st;
    EXPECT_TRUE(WaitUntil([&] { return stat(path.c_str(), &st) == 0 && st.st_size == 2764854; }, 30)) << name;
    return ReadWholeFile(path);
  }
  std::unique_ptr<RunningProgram> Start() {
    auto saver = std::make_unique<RunningProgram>(std::vector<std::string>{BinPath("skyloom"), "/s"}, Env());
    EXPECT_TRUE(WaitUntil(
        [&] {
          return !RunProgram({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "WindowsScreenSaverClass"}).out.empty();
        },
        30));
    return saver;
  }
  TempFolder home_;
  int shots_ = 0;
};

// Only the space bar changes scenes; pause freezes the frame once the planet has
// faded in, and the camera moves again after the second P.
TEST_F(SceneAnimationTest, PauseFreezesTheFrameAndSpaceChangesTheScene) {
  Set("SceneIntervalEnum", "3");
  auto saver = Start();
  Key("p");
  std::string still = Shot();
  // Settled: the planet is in and fully faded in, and two pictures agree.
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::string next = Shot();
        const bool same = next == still && ShowsSomething(next);
        still = next;
        return same;
      },
      60))
      << "the paused picture never settled";
  EXPECT_EQ(Shot(), still);
  Key("p");
  EXPECT_TRUE(WaitUntil([&] { return Shot() != still; }, 60)) << "the camera did not move after the pause";
  Key("p");
  std::string before = Shot();
  Key("space");
  EXPECT_TRUE(WaitUntil([&] { return Shot() != before; }, 60)) << "the space bar did not change the scene";
  Key("Escape");
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

}  // namespace
