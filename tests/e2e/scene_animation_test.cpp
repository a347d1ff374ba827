// Scenes as the user sees them in the running saver: pause stops the picture,
// the camera moves again after it, and the space bar changes the scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/saver_session.h"

namespace {

class SceneAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    // Only the planet and what belongs to it: anything lit in the frame is the
    // planet, which fades in after its texture is ready.
    for (const char* element : {"ShowStars", "ShowSpaceBackdrop", "ShowGalaxies", "ShowComets", "ShowLensFlares",
                                "ShowSuns", "ShowSupernovae", "MultiplePlanets"})
      ASSERT_TRUE(session_.Set(element, "0"));
  }
  // Takes the next screenshot and answers its bytes.
  std::string Shot() {
    const std::string path = session_.Screenshot();
    EXPECT_FALSE(path.empty()) << "no screenshot";
    return ReadWholeFile(path);
  }
  SaverSession session_;
};

// Only the space bar changes scenes; pause freezes the frame once the planet has
// faded in, and the camera moves again after the second P.
TEST_F(SceneAnimationTest, PauseFreezesTheFrameAndSpaceChangesTheScene) {
  ASSERT_TRUE(session_.Set("SceneIntervalEnum", "3"));
  auto saver = session_.Start();
  SaverSession::Key("p");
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
  SaverSession::Key("p");
  EXPECT_TRUE(WaitUntil([&] { return Shot() != still; }, 60)) << "the camera did not move after the pause";
  SaverSession::Key("p");
  std::string before = Shot();
  SaverSession::Key("space");
  EXPECT_TRUE(WaitUntil([&] { return Shot() != before; }, 60)) << "the space bar did not change the scene";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

}  // namespace
