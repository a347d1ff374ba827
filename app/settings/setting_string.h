#pragma once
#include "app/settings/registry_key.h"

// A text setting of at most 499 characters.
class CSettingString {
 public:
  CSettingString(const char* keyPath, const char* valueName, const char* defaultText);

  const char* Get() const { return value_; }
  const char* Name() const { return name_; }
  // Refuses (answers false and changes nothing) a text of 500 characters or more:
  // cutting a path short would make it name a different file.
  bool Set(const char* text);

 private:
  char keyPath_[kSettingTextSize];
  char name_[kSettingTextSize];
  char value_[kSettingTextSize];
  char default_[kSettingTextSize];
};
