#pragma once
#include "app/config/config_page.h"

// Page 2: the clock and frame-rate display, monitors, power, keys and detail,
// with Restore Defaults (for this page and the Custom Controls page) and Try
// It Now.
class CStandardControlsPage : public CConfigPage {
 public:
  CStandardControlsPage() : CConfigPage(2) {}
  void OnInit(platform::DialogControls& controls) override;
  void OnClick(platform::DialogControls& controls, int id) override;
};

// Starts a full-screen run of the saver from the program's own file; false
// when it could not be started.
bool TryScreenSaverNow();
