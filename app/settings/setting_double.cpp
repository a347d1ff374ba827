/*
 * Formats the default with 16 decimals as the fallback text, loads the stored text over it, and
 * parses the text again on every Get.
 */
#include "app/settings/setting_double.h"

#include "app/settings/setting_storage.h"
#include "common/c_number.h"

CSettingDouble::CSettingDouble(const char* keyPath, const char* valueName, float defaultValue)
    : default_(defaultValue) {
  CopySettingText(keyPath_, keyPath);
  CopySettingText(name_, valueName);
  char defaultText[kSettingTextSize];
  FormatFixedC(defaultText, sizeof defaultText, 16, static_cast<double>(default_));
  LoadStringSetting(keyPath_, name_, text_, defaultText);
}

double CSettingDouble::Get() const { return StrtodC(text_, nullptr); }
