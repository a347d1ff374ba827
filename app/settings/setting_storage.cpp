/*
 * Each helper builds a key holder on the stack, opens the path, does one read or write and closes
 * it. The load helpers write back whatever they answer, so when the key opens, a value that was
 * missing or unreadable is stored as the default with the right type.
 */
#include "app/settings/setting_storage.h"

#include <cstring>

#include "app/settings/registry_key.h"

std::uint32_t LoadDwordSetting(const char* keyPath, const char* name, std::uint32_t defaultValue) {
  CRegistryKey key;
  key.Open(kHkeyCurrentUser, keyPath);
  std::uint32_t value = defaultValue;
  // A binary value of up to 4 bytes is read here and then rewritten as a DWORD.
  if (!key.ReadDword(name, &value)) value = defaultValue;
  key.WriteDword(name, value);
  key.Close();
  return value;
}

std::uint64_t LoadQwordSetting(const char* keyPath, const char* name, std::uint64_t defaultValue) {
  CRegistryKey key;
  key.Open(kHkeyCurrentUser, keyPath);
  std::uint64_t value = defaultValue;
  if (!key.ReadQword(name, &value)) value = defaultValue;
  key.WriteQword(name, value);
  key.Close();
  return value;
}

void LoadStringSetting(const char* keyPath, const char* name, char* buffer, const char* defaultText) {
  CRegistryKey key;
  key.Open(kHkeyCurrentUser, keyPath);
  CopySettingText(buffer, defaultText);
  // A stored DWORD passes as its decimal text and is written back as a text, changing the stored
  // type; a failed read leaves buffer holding the default copied above.
  if (!key.ReadString(name, buffer)) CopySettingText(buffer, defaultText);
  key.WriteString(name, buffer);
  key.Close();
}

void StoreDwordSetting(const char* keyPath, const char* name, std::uint32_t value) {
  CRegistryKey key;
  key.Open(kHkeyCurrentUser, keyPath);
  key.WriteDword(name, value);
  key.Close();
}

void StoreQwordSetting(const char* keyPath, const char* name, std::uint64_t value) {
  CRegistryKey key;
  key.Open(kHkeyCurrentUser, keyPath);
  key.WriteQword(name, value);
  key.Close();
}

void StoreStringSetting(const char* keyPath, const char* name, const char* text) {
  CRegistryKey key;
  key.Open(kHkeyCurrentUser, keyPath);
  key.WriteString(name, text);
  key.Close();
}

void CopySettingText(char* buffer, const char* text) {
  // strncpy copies at most 499 characters; the last byte is set by hand because strncpy leaves no
  // terminator when the text is that long or longer.
  std::strncpy(buffer, text, kSettingTextSize - 1);
  buffer[kSettingTextSize - 1] = '\0';
}
