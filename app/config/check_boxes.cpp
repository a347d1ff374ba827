/*
 * Moves on/off settings between a page's check boxes and their CSettingBool settings:
 * FillCheckBoxes copies every setting into its box, and StoreCheckBox writes back only the box
 * clicked.
 */
#include "app/config/check_boxes.h"

#include "app/settings/setting_bool.h"
#include "platform/dialog_controls.h"

void FillCheckBoxes(platform::DialogControls& controls, const std::vector<CheckBoxSetting>& boxes) {
  for (const CheckBoxSetting& box : boxes) controls.SetChecked(box.id, box.setting->Get() == 1);
}

bool StoreCheckBox(platform::DialogControls& controls, const std::vector<CheckBoxSetting>& boxes, int id) {
  for (const CheckBoxSetting& box : boxes) {
    if (box.id != id) continue;
    box.setting->Set(controls.IsChecked(id) ? 1 : 0);
    return true;
  }
  return false;
}
