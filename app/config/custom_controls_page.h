#pragma once
#include "app/config/config_page.h"

// Page 3: the crossfade duration, the scene interval and the scene elements.
// It shows the settings anew each time it becomes the page shown.
class CCustomControlsPage : public CConfigPage {
 public:
  CCustomControlsPage() : CConfigPage(3) {}
  void OnSetActive(platform::DialogControls& controls) override;
  void OnClick(platform::DialogControls& controls, int id) override;
  void OnSliderMoved(platform::DialogControls& controls, int id) override;
};

// Resets the settings of this page (those that keep their value on reset
// stay); the page shows them the next time it becomes active.
void RestoreCustomControlsDefaults();

// The crossfade slider runs from 0 to this; its position is the setting times
// this, to the nearest whole position.
inline constexpr int kCrossfadeSliderEnd = 1000;
int CrossfadeSliderPosition(float crossfadeTimeFactor);
float CrossfadeTimeFactorAt(int sliderPosition);
