// The scene's keys and the element-disable cycle, on the real settings (in this
// test's private settings folder).
#include <gtest/gtest.h>

#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "platform/window_messages.h"

namespace {

// The settings the 'O' key cycles through, in order; SwitchedOff counts how many of them are 0.
CSettingBool* const kCycled[] = {&ShowSpaceBackdrop, &ShowStars, &ShowPlanets, &ShowClouds, &ShowPlanetaryRingsSmooth,
                                 &ShowPlanetaryRingsParticles, &ShowMoons, &ShowSuns, &ShowGalaxies, &ShowComets,
                                 &ShowLensFlares};

int SwitchedOff() {
  int off = 0;
  for (CSettingBool* s : kCycled) off += s->Get() == 0;
  return off;
}

TEST(ElementDisableCycle, SwitchesOneElementOffAtATimeAndComesBack) {
  // With SDC at 571, SceneKey handles the developer keys and returns false; the next test shows
  // them unhandled at 0.
  SDC.Set(571);
  ShowStars.Set(0);  // switched back on by the first step
  for (int press = 1; press <= 11; ++press) {
    EXPECT_FALSE(SceneKey('O'));
    // The counter runs 1 to 10 and returns to 0 on the 11th press. Ten steps cover eleven settings
    // because step 5 switches off both ring settings.
    const int counter = press % 11;
    EXPECT_EQ(g_scene.elementDisableCounter, counter);
    EXPECT_EQ(SwitchedOff(), counter == 0 ? 0 : counter == 5 ? 2 : 1) << "press " << press;
    if (counter == 5) {
      EXPECT_EQ(g_scene.disabledElementName, "Rings");
      EXPECT_EQ(ShowPlanetaryRingsSmooth.Get(), 0);
      EXPECT_EQ(ShowPlanetaryRingsParticles.Get(), 0);
    }
    if (counter == 10) {
      EXPECT_EQ(g_scene.disabledElementName, "LensFlares");
    }
  }
  EXPECT_EQ(g_scene.disabledElementName, "");
}

TEST(SceneKeys, DeveloperKeysAreUnhandledOutsideDeveloperMode) {
  SDC.Set(0);
  // true means the key was not handled. 'Z' is never handled here, while space is handled even
  // outside developer mode.
  for (unsigned key : std::initializer_list<unsigned>{'C', 'O', 'Q', VK_F4, VK_F5}) EXPECT_TRUE(SceneKey(key)) << key;
  EXPECT_TRUE(SceneKey('Z'));
  EXPECT_FALSE(SceneKey(VK_SPACE));
  SDC.Set(571);
  const int clouds = ShowClouds.Get();
  EXPECT_FALSE(SceneKey('C'));
  EXPECT_NE(ShowClouds.Get(), clouds);
  EXPECT_FALSE(SceneKey('Q'));
  // The scene's flag must follow the setting after the key, whichever value the setting had
  // before.
  EXPECT_EQ(g_scene.shinyPlanets, ShinyPlanets.Get() == 1);
}

TEST(SceneKeys, PauseTwiceAlwaysEndsAtFullSpeed) {
  // From half speed, the first press pauses and the second goes to 1.0, not back to 0.5.
  g_frameClock.SetTimeFactor(0.5);
  EXPECT_FALSE(SceneKey('P'));
  EXPECT_EQ(g_frameClock.TimeFactor(), 0.0);
  EXPECT_FALSE(SceneKey('P'));
  EXPECT_EQ(g_frameClock.TimeFactor(), 1.0);
}

}  // namespace
