#include "app/settings/setting_double.h"

#include <cstdio>
#include <cstdlib>

#include "app/settings/setting_storage.h"

CSettingDouble::CSettingDouble(const char* keyPath, const char* valueName, float defaultValue)
    : default_(defaultValue) {
  CopySettingText(keyPath_, keyPath);
  CopySettingText(name_, valueName);
  char defaultText[kSettingTextSize];
  std::snprintf(defaultText, sizeof defaultText, "%.16f", static_cast<double>(default_));
  LoadStringSetting(keyPath_, name_, text_, defaultText);
}

double CSettingDouble::Get() const { return std::strtod(text_, nullptr); }
