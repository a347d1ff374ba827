#pragma once
#include "app/settings/registry_key.h"

// A double setting kept as text ("%.16f" for the default). The program never
// changes it; only the stored value or the default gives it a value.
class CSettingDouble {
 public:
  CSettingDouble(const char* keyPath, const char* valueName, float defaultValue);

  double Get() const;
  const char* Text() const { return text_; }
  const char* Name() const { return name_; }

 private:
  char keyPath_[kSettingTextSize];
  char name_[kSettingTextSize];
  char text_[kSettingTextSize];
  float default_;
};
