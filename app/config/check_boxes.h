#pragma once
#include <vector>

class CSettingBool;
namespace platform {
class DialogControls;
}

// A check box of a page and the on/off setting it edits.
struct CheckBoxSetting {
  int id;
  CSettingBool* setting;
};

// Checks each box exactly when its setting holds 1.
void FillCheckBoxes(platform::DialogControls& controls, const std::vector<CheckBoxSetting>& boxes);
// A click on a box stores 1 when it is checked, else 0. False when `id` is
// none of the boxes.
bool StoreCheckBox(platform::DialogControls& controls, const std::vector<CheckBoxSetting>& boxes, int id);
