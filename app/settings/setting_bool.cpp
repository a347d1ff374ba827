/*
 * Keeps an on/off value in memory and writes each change straight through to its stored DWORD; the
 * constructor loads the stored value over the default and writes it back.
 */
#include "app/settings/setting_bool.h"

#include "app/settings/setting_storage.h"

CSettingBool::CSettingBool(const char* keyPath, const char* valueName, std::uint8_t defaultValue)
    : value_(0), default_(defaultValue), keepOnReset_(0) {
  CopySettingText(keyPath_, keyPath);
  CopySettingText(name_, valueName);
  value_ = static_cast<std::int32_t>(LoadDwordSetting(keyPath_, name_, default_));
}

bool CSettingBool::Set(std::uint8_t on) {
  value_ = on;
  StoreDwordSetting(keyPath_, name_, static_cast<std::uint32_t>(value_));
  // Any stored number other than 1, including 0, answers false.
  return value_ == 1;
}

void CSettingBool::Toggle() { Set(value_ == 0 ? 1 : 0); }

bool CSettingBool::ResetToDefault() {
  if (keepOnReset_) return true;
  Set(default_);
  return false;
}
