/*
 * Declares a signed integer setting whose value lives in memory and is written through to the
 * store on each change.
 */
#pragma once
#include <cstdint>

#include "app/settings/registry_key.h"

// A signed 32-bit setting stored as a DWORD.
class CSettingInt {
 public:
  CSettingInt(const char* keyPath, const char* valueName, std::int32_t defaultValue);

  std::int32_t Get() const { return value_; }
  const char* Name() const { return name_; }
  void Set(std::int32_t value);
  void Increment() { Set(value_ + 1); }
  // Resetting writes the default to the store as well, not only to memory.
  void ResetToDefault() { Set(default_); }

 private:
  char keyPath_[kSettingTextSize];
  char name_[kSettingTextSize];
  std::int32_t value_;
  std::int32_t default_;
};
