/*
 * Copies the key path, name and default into fixed buffers, loads the stored text with the default
 * as fallback, and writes each accepted Set through to the store.
 */
#include "app/settings/setting_string.h"

#include <cstring>

#include "app/settings/setting_storage.h"

CSettingString::CSettingString(const char* keyPath, const char* valueName, const char* defaultText) {
  CopySettingText(keyPath_, keyPath);
  CopySettingText(name_, valueName);
  CopySettingText(default_, defaultText);
  LoadStringSetting(keyPath_, name_, value_, default_);
}

bool CSettingString::Set(const char* text) {
  // A null text or one of 500 characters or more is refused before anything changes, so
  // CopySettingText never has to cut.
  if (text == nullptr || std::strlen(text) >= static_cast<size_t>(kSettingTextSize)) return false;
  CopySettingText(value_, text);
  StoreStringSetting(keyPath_, name_, value_);
  return true;
}
