#pragma once
#include <cstdint>

// The load and store steps every setting type shares. Each opens the key afresh
// and closes it again; no key stays open between operations.

// Reads the stored DWORD over the default, writes the result back as a DWORD and
// answers it.
std::uint32_t LoadDwordSetting(const char* keyPath, const char* name, std::uint32_t defaultValue);
// Likewise for a QWORD.
std::uint64_t LoadQwordSetting(const char* keyPath, const char* name, std::uint64_t defaultValue);
// Reads the stored text into buffer (500 bytes), falling back to defaultText, and
// writes the result back as a text.
void LoadStringSetting(const char* keyPath, const char* name, char* buffer, const char* defaultText);

void StoreDwordSetting(const char* keyPath, const char* name, std::uint32_t value);
void StoreQwordSetting(const char* keyPath, const char* name, std::uint64_t value);
void StoreStringSetting(const char* keyPath, const char* name, const char* text);

// Copies a text into a 500-byte setting buffer, cutting it at 499 characters.
void CopySettingText(char* buffer, const char* text);
