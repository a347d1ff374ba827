#pragma once
#include <cstdint>

#include "app/settings/registry_key.h"
#include "app/settings/setting_base.h"

// An on/off setting stored as a DWORD. Only the value 1 counts as on; a stored 5
// is kept as 5 until the setting is changed.
class CSettingBool : public CSettingBase {
 public:
  CSettingBool(const char* keyPath, const char* valueName, std::uint8_t defaultValue);

  std::int32_t Get() const { return value_; }
  bool IsKeepOnReset() const { return keepOnReset_ != 0; }
  const char* Name() const { return name_; }

  // Stores the argument zero-extended; answers whether the setting is now on.
  bool Set(std::uint8_t on);
  void Toggle();
  // Answers true, changing nothing, when the setting keeps its value on reset.
  bool ResetToDefault();
  void SetKeepOnReset() { keepOnReset_ = 1; }
  // Replaces the default in memory only.
  void SetDefault(std::uint8_t on) { default_ = on; }

 private:
  std::int32_t value_;
  char keyPath_[kSettingTextSize];
  char name_[kSettingTextSize];
  std::uint8_t default_;
  std::uint8_t keepOnReset_;  // in memory only, set anew by every start
};
