/*
 * Loads the stored DWORD over the default in the constructor and writes each Set straight through;
 * a negative value travels as its bit pattern, so -1 is stored as 0xFFFFFFFF.
 */
#include "app/settings/setting_int.h"

#include "app/settings/setting_storage.h"

CSettingInt::CSettingInt(const char* keyPath, const char* valueName, std::int32_t defaultValue)
    : value_(defaultValue), default_(defaultValue) {
  CopySettingText(keyPath_, keyPath);
  CopySettingText(name_, valueName);
  value_ = static_cast<std::int32_t>(LoadDwordSetting(keyPath_, name_, static_cast<std::uint32_t>(default_)));
}

void CSettingInt::Set(std::int32_t value) {
  value_ = value;
  StoreDwordSetting(keyPath_, name_, static_cast<std::uint32_t>(value_));
}
