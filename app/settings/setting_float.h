#pragma once
#include <cstdint>

#include "app/settings/registry_key.h"

// A 32-bit float setting stored as a DWORD holding the float's bit pattern.
class CSettingFloat {
 public:
  CSettingFloat(const char* keyPath, const char* valueName, float defaultValue);

  float Get() const { return value_; }
  const char* Name() const { return name_; }
  void Set(float value);
  void ResetToDefault() { Set(default_); }

 private:
  char keyPath_[kSettingTextSize];
  char name_[kSettingTextSize];
  float value_;
  float default_;
};
