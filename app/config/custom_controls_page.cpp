/*
 * Runs the Custom Controls page: fifteen scene-element boxes, four scene-interval radio buttons
 * and the crossfade slider, each written to its setting the moment it changes. OnSetActive refills
 * every control from the settings each time the page is shown, so a reset done from the Standard
 * Controls page appears on return. Slider positions and the float CrossfadeTimeFactor convert
 * through kCrossfadeSliderEnd in both directions.
 */
#include "app/config/custom_controls_page.h"

#include <cmath>
#include <vector>

#include "app/config/check_boxes.h"
#include "platform/dialog_controls.h"

namespace {

// OnClick treats ids 1041 through 1044 as the four radio buttons, id minus 1041 being the
// SceneIntervalEnum value 0 to 3.
enum : int {
  kCrossfadeSlider = 1047,
  kEvery20Seconds = 1041,
  kOnlySpacebar = 1044,
};

const std::vector<CheckBoxSetting>& Boxes() {
  static const std::vector<CheckBoxSetting> boxes = {
      {1049, &ShowSpaceBackdrop}, {1051, &ShowGalaxies},  {1050, &ShowStars},
      {1054, &ShowSuns},          {1053, &ShowSupernovae}, {1058, &ShowMoons},
      {1052, &ShowComets},        {1055, &ShowClouds},    {1059, &ShowPlanetaryRingsSmooth},
      {1060, &ShowPlanetaryRingsParticles}, {1048, &MultiplePlanets}, {1056, &ShowLensFlares},
      {1061, &Lighting},          {1062, &ShowAsteroids}, {1063, &MultipleSuns},
  };
  return boxes;
}

// A stored interval outside 0..3 counts as 0, as the scene timing does.
int SceneIntervalRadio(int value) { return kEvery20Seconds + (value >= 0 && value <= 3 ? value : 0); }

}  // namespace

// Example: a factor of 0.5f gives 500, and 0.251f gives 251 rather than 250.
int CrossfadeSliderPosition(float crossfadeTimeFactor) {
  // To the nearest position: a stored 0.251f times 1000 is 250.99999, and cut
  // short it would show the slider a step left of where the user put it.
  return static_cast<int>(std::lround(static_cast<double>(crossfadeTimeFactor) * kCrossfadeSliderEnd));
}

float CrossfadeTimeFactorAt(int sliderPosition) {
  // Example: position 250 gives 0.25f.
  return static_cast<float>(sliderPosition) / static_cast<float>(kCrossfadeSliderEnd);
}

void RestoreCustomControlsDefaults() {
  // The same fifteen settings as the page's boxes, then the interval and the crossfade below; a
  // box added to Boxes needs adding here too.
  for (CSettingBool* setting : {&MultiplePlanets, &MultipleSuns, &ShowSpaceBackdrop, &ShowStars, &ShowGalaxies,
                                &ShowComets, &ShowSupernovae, &ShowSuns, &ShowClouds, &ShowLensFlares, &ShowMoons,
                                &ShowPlanetaryRingsSmooth, &ShowPlanetaryRingsParticles, &ShowAsteroids, &Lighting})
    setting->ResetToDefault();
  SceneIntervalEnum.ResetToDefault();
  CrossfadeTimeFactor.ResetToDefault();
}

void CCustomControlsPage::OnSetActive(platform::DialogControls& controls) {
  CConfigPage::OnSetActive(controls);
  FillCheckBoxes(controls, Boxes());
  controls.SetChecked(SceneIntervalRadio(SceneIntervalEnum.Get()), true);
  controls.SetSliderRange(kCrossfadeSlider, 0, kCrossfadeSliderEnd);
  controls.SetSliderPosition(kCrossfadeSlider, CrossfadeSliderPosition(CrossfadeTimeFactor.Get()));
}

void CCustomControlsPage::OnClick(platform::DialogControls& controls, int id) {
  // Radio clicks set the interval straight from the id; every other id goes to the boxes, where an
  // id no box has is ignored.
  if (id >= kEvery20Seconds && id <= kOnlySpacebar) {
    SceneIntervalEnum.Set(id - kEvery20Seconds);
    return;
  }
  StoreCheckBox(controls, Boxes(), id);
}

void CCustomControlsPage::OnSliderMoved(platform::DialogControls& controls, int id) {
  // Each move stores at once, so the setting follows the slider as it is dragged.
  if (id == kCrossfadeSlider) CrossfadeTimeFactor.Set(CrossfadeTimeFactorAt(controls.SliderPosition(id)));
}
