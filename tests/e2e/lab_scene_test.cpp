// The first scene of a fixed seed, as skyloom-lab prints it: every decision of
// scene generation in its order, so a change in the order of draws anywhere in
// generation changes these bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_program.h"

namespace {

// Each test gets its own config folder, so the settings the program reads and any it writes stay
// apart from the user's.
class LabSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without DISPLAY the test is marked skipped rather than failed.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
  }
  ProgramResult Scene(std::vector<std::string> args) {
    args.insert(args.begin(), {BinPath("skyloom-lab"), "scene"});
    // XDG_CONFIG_HOME points the program at the fixture's temporary folder, so the user's real
    // settings neither shape the scene nor take its changes.
    return RunProgram(args, {{"XDG_CONFIG_HOME", config_.Path()}});
  }
  std::string Fixture(const std::string& name) {
    // Expected outputs are read from the source tree named by SKYLOOM_SOURCE and compared byte for
    // byte. Changing generation therefore means regenerating these files.
    return ReadWholeFile(std::string(std::getenv("SKYLOOM_SOURCE")) + "/tests/e2e/fixtures/" + name);
  }
  TempFolder config_;
};

// Each case compares stdout with its fixture, then runs again and checks that the second run
// prints the same bytes.
TEST_F(LabSceneTest, TheFirstSceneOfASeedIsPinned) {
  struct Case {
    std::vector<std::string> args;
    const char* fixture;
  } cases[] = {
      {{"--seed", "42"}, "scene_seed_42.json"},
      {{"--seed", "20041"}, "scene_seed_20041.json"},
      // Switching elements off skips their draws but no draw of another step.
      {{"--seed", "7", "--set", "ShowPlanetaryRingsSmooth=0", "--set", "ShowPlanetaryRingsParticles=0"},
       "scene_seed_7_without_rings.json"},
      {{"--seed", "8", "--set", "ShowSuns=0", "--set", "ShowMoons=0"}, "scene_seed_8_without_suns_and_moons.json"},
  };
  for (const Case& c : cases) {
    ProgramResult r = Scene(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Fixture(c.fixture)) << c.fixture;
    // Comparing with the first run separates nondeterminism from an outdated fixture.
    EXPECT_EQ(Scene(c.args).out, r.out) << "the same seed prints the same bytes";
  }
}

TEST_F(LabSceneTest, OverridesShapeTheSceneButAreNeverStored) {
  // The settings are printed before any override, so the test can show afterwards that no --set
  // was written back.
  ProgramResult settingsBefore = RunProgram({BinPath("skyloom-lab"), "settings"}, {{"XDG_CONFIG_HOME", config_.Path()}});
  struct Case {
    std::vector<std::string> sets;
    // There are three slots, and unused ones are nullptr, which the check loop skips.
    const char* expected[3];
  } cases[] = {
      {{"SceneIntervalEnum=3"}, {"\"sceneInterval\": 0,", "\"crossfadeDuration\": 0,", nullptr}},
      {{"SceneIntervalEnum=9"}, {"\"sceneInterval\": 20,", nullptr, nullptr}},
      {{"SceneIntervalS=7.5"}, {"\"sceneInterval\": 7.5,", "\"crossfadeDuration\": 6.75", nullptr}},
      {{"ShowPlanets=0"}, {"\"planets\": [\n    ]", "\"firstPlanetRadius\": 0,", nullptr}},
      {{"MultiplePlanets=1", "LowDetail=1"}, {"\"secondPlanetRadius\": 0,", nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--seed", "42"};
    for (const std::string& set : c.sets) args.insert(args.end(), {"--set", set});
    ProgramResult r = Scene(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* text : c.expected) {
      if (text != nullptr) {
        // The message names only the first override. The full output is attached so the
        // surrounding JSON can be inspected.
        EXPECT_NE(r.out.find(text), std::string::npos) << c.sets[0] << ": " << text << "\n" << r.out;
      }
    }
  }
  ProgramResult settingsAfter = RunProgram({BinPath("skyloom-lab"), "settings"}, {{"XDG_CONFIG_HOME", config_.Path()}});
  // The overrides changed the scenes above, but the stored settings must print exactly as before.
  EXPECT_EQ(settingsAfter.out, settingsBefore.out);
}

TEST_F(LabSceneTest, BadArgumentsAreRefused) {
  // A missing seed, a zero or non-numeric seed, an unknown setting, a non-numeric value and an
  // override without "=" must each exit 2 with exactly one stderr line.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--seed"}, {"--seed", "0"}, {"--seed", "x"}, {"--seed", "1", "--set", "NoSuch=1"},
           {"--seed", "1", "--set", "FovX=wide"}, {"--seed", "1", "--set", "FovX"}}) {
    ProgramResult r = Scene(args);
    // The last argument labels the case, and the empty case shows as "".
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args.back());
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
