#pragma once
#include <cstdint>

#include "app/settings/registry_key.h"

// An unsigned 64-bit setting stored as a QWORD, set from its two 32-bit halves.
class CSettingInt64 {
 public:
  CSettingInt64(const char* keyPath, const char* valueName, std::uint32_t defaultLow, std::uint32_t defaultHigh);

  std::uint64_t Get() const { return static_cast<std::uint64_t>(high_) << 32 | low_; }
  const char* Name() const { return name_; }
  void Set(std::uint32_t low, std::uint32_t high);

 private:
  char keyPath_[kSettingTextSize];
  char name_[kSettingTextSize];
  std::uint32_t low_, high_;
  std::uint32_t defaultLow_, defaultHigh_;
};
