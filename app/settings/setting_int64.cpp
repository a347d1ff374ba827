/*
 * Joins the two 32-bit default halves into one QWORD default, loads the stored QWORD over it, and
 * splits the result back into its halves.
 */
#include "app/settings/setting_int64.h"

#include "app/settings/setting_storage.h"

CSettingInt64::CSettingInt64(const char* keyPath, const char* valueName, std::uint32_t defaultLow,
                             std::uint32_t defaultHigh)
    : low_(defaultLow), high_(defaultHigh), defaultLow_(defaultLow), defaultHigh_(defaultHigh) {
  CopySettingText(keyPath_, keyPath);
  CopySettingText(name_, valueName);
  // Example: low 0x00000001 and high 0x00000002 give the default 0x0000000200000001.
  std::uint64_t value = LoadQwordSetting(keyPath_, name_, static_cast<std::uint64_t>(defaultHigh_) << 32 | defaultLow_);
  low_ = static_cast<std::uint32_t>(value);
  high_ = static_cast<std::uint32_t>(value >> 32);
}

void CSettingInt64::Set(std::uint32_t low, std::uint32_t high) {
  low_ = low;
  high_ = high;
  StoreQwordSetting(keyPath_, name_, Get());
}
