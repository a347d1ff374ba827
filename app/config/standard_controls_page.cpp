/*
 * Runs the Standard Controls page: nine on/off boxes written at each click, Restore Defaults, and
 * Try It Now. OnInit fills the boxes, disables the primary-monitor box with fewer than two
 * monitors, and disables and hides each of three boxes whose setting keeps its value on reset.
 * Restore Defaults resets this page's settings and shows them, then resets the Custom Controls
 * settings, which that page shows when next activated. Try It Now starts the program again with
 * "-s" and keeps the child's pid.
 */
#include "app/config/standard_controls_page.h"

#include <vector>

#include "app/config/check_boxes.h"
#include "app/config/custom_controls_page.h"
#include "platform/beep.h"
#include "platform/dialog_controls.h"
#include "platform/process.h"
#include "platform/system_info.h"

namespace {

enum : int {
  kPrimaryMonitorOnly = 1158,
  kRestoreDefaults = 1159,
  kTryNow = 1160,
};

const std::vector<CheckBoxSetting>& Boxes() {
  static const std::vector<CheckBoxSetting> boxes = {
      {1154, &ShowTime},           {1027, &ShowFramerate},        {1161, &SyncClock},
      {1157, &PermitMonitorPowerSaving}, {kPrimaryMonitorOnly, &PrimaryMonitorOnly},
      {1174, &BatteryPowerHandling}, {1162, &OnlyEscapeKeyExits}, {1028, &LowDetail},
      {1005, &FrameBlending},
  };
  return boxes;
}

// The boxes a page hides when their setting keeps its value on reset.
const std::vector<CheckBoxSetting>& HideableBoxes() {
  static const std::vector<CheckBoxSetting> boxes = {{1161, &SyncClock}, {1028, &LowDetail}, {1005, &FrameBlending}};
  return boxes;
}

// The saver started by Try It Now, reaped by the next start.
int g_tryNowPid = 0;

}  // namespace

bool TryScreenSaverNow() {
  // The previous run is reaped only when WaitForProcess reports it ended; only then is g_tryNowPid
  // cleared.
  if (g_tryNowPid > 0) {
    int exitCode = 0;
    if (platform::WaitForProcess(g_tryNowPid, 0, &exitCode)) g_tryNowPid = 0;
  }
  const std::string program = platform::ProgramPath();
  if (program.empty()) return false;
  const int pid = platform::SpawnProcess({program, "-s"});
  if (pid > 0) g_tryNowPid = pid;
  return pid > 0;
}

void CStandardControlsPage::OnInit(platform::DialogControls& controls) {
  FillCheckBoxes(controls, Boxes());
  // With one monitor the box has nothing to choose; its value stays as stored.
  if (controls.MonitorCount() < 2) controls.Enable(kPrimaryMonitorOnly, false);
  for (const CheckBoxSetting& box : HideableBoxes()) {
    // A box whose setting does not keep its value on reset stays visible and usable.
    if (!box.setting->IsKeepOnReset()) continue;
    controls.Enable(box.id, false);
    controls.Show(box.id, false);
  }
}

void CStandardControlsPage::OnClick(platform::DialogControls& controls, int id) {
  switch (id) {
    case kRestoreDefaults:
      // Every box's setting is reset, hidden ones too; the boxes are refilled at once because this
      // page, unlike Custom Controls, fills them only in OnInit.
      for (const CheckBoxSetting& box : Boxes()) box.setting->ResetToDefault();
      FillCheckBoxes(controls, Boxes());
      RestoreCustomControlsDefaults();
      break;
    case kTryNow:
      if (!TryScreenSaverNow()) platform::Beep();
      break;
    default:
      // Any other id goes to StoreCheckBox, which ignores ids no box has.
      StoreCheckBox(controls, Boxes(), id);
      break;
  }
}
