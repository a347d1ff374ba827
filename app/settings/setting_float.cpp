/*
 * Stores a float in a DWORD by copying its bit pattern, so the value comes back exactly; the
 * constructor loads the stored bits over the default's and writes them back.
 */
#include "app/settings/setting_float.h"

#include <cstring>

#include "app/settings/setting_storage.h"

namespace {

// Copying with memcpy reinterprets the bits without breaking the aliasing rules a pointer cast
// would.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float FromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

}  // namespace

CSettingFloat::CSettingFloat(const char* keyPath, const char* valueName, float defaultValue)
    : value_(defaultValue), default_(defaultValue) {
  CopySettingText(keyPath_, keyPath);
  CopySettingText(name_, valueName);
  value_ = FromBits(LoadDwordSetting(keyPath_, name_, Bits(default_)));
}

void CSettingFloat::Set(float value) {
  value_ = value;
  StoreDwordSetting(keyPath_, name_, Bits(value_));
}
