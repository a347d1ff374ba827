/*
 * Wraps a platform registry store in a key holder that turns numbers into little-endian byte
 * vectors and texts into their bytes without a terminator. Open builds a store for the path and
 * keeps it only when the store opens, so every method first checks store_: a closed holder makes
 * reads answer false and writes do nothing. The destructor closes, so a holder declared inside a
 * function releases its store on every return.
 */
#include "app/settings/registry_key.h"

#include <cstdio>
#include <cstring>

#include "platform/registry_store.h"

using platform::RegValue;

CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey() { Close(); }

// The root argument is ignored; only the path chooses the store. Closing first drops any store
// already held, so a failed reopen leaves the holder closed rather than still on the old key.
void CRegistryKey::Open(RegistryRoot, const char* path) {
  Close();
  auto store = std::make_unique<platform::RegistryStore>(path);
  if (store->Open()) store_ = std::move(store);
}

void CRegistryKey::Close() { store_.reset(); }

void CRegistryKey::WriteDword(const char* name, std::uint32_t value) {
  if (!store_) return;
  RegValue v;
  v.type = platform::kRegDword;
  // Least significant byte first: 0x11223344 becomes the bytes 44 33 22 11.
  for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  store_->Write(name, v);
}

void CRegistryKey::WriteQword(const char* name, std::uint64_t value) {
  if (!store_) return;
  RegValue v;
  v.type = platform::kRegQword;
  for (int i = 0; i < 8; ++i) v.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  store_->Write(name, v);
}

void CRegistryKey::WriteString(const char* name, const char* text) {
  if (!store_) return;
  RegValue v;
  v.type = platform::kRegSz;
  v.data.assign(text, text + std::strlen(text));
  store_->Write(name, v);
}

bool CRegistryKey::ReadDword(const char* name, std::uint32_t* value) {
  RegValue v;
  if (!store_ || !store_->Read(name, &v)) return false;
  if (v.type != platform::kRegDword && v.type != platform::kRegBinary) return false;
  if (v.data.size() > 4) return false;  // does not fit the 4-byte buffer
  // The bytes read replace only as many low bytes of the caller's value as there are: a 2-byte
  // binary AB CD over 0x12345678 gives 0x1234CDAB, and a 0-byte value leaves it as it was but
  // still succeeds.
  std::uint32_t result = *value;
  for (size_t i = 0; i < v.data.size(); ++i) {
    result &= ~(0xFFu << (8 * i));
    result |= static_cast<std::uint32_t>(v.data[i]) << (8 * i);
  }
  *value = result;
  return true;
}

bool CRegistryKey::ReadQword(const char* name, std::uint64_t* value) {
  RegValue v;
  if (!store_ || !store_->Read(name, &v)) return false;
  // Unlike ReadDword, only an exact 8-byte QWORD is taken, and it replaces the whole value.
  if (v.type != platform::kRegQword || v.data.size() != 8) return false;
  std::uint64_t result = 0;
  for (int i = 0; i < 8; ++i) result |= static_cast<std::uint64_t>(v.data[i]) << (8 * i);
  *value = result;
  return true;
}

bool CRegistryKey::ReadString(const char* name, char* buffer) {
  RegValue v;
  if (!store_ || !store_->Read(name, &v)) return false;
  // A 4-byte DWORD becomes signed decimal text: the bytes FF FF FF FF read as "-1".
  if (v.type == platform::kRegDword && v.data.size() == 4) {
    std::int32_t number = static_cast<std::int32_t>(v.data[0] | v.data[1] << 8 | v.data[2] << 16 |
                                                    static_cast<std::uint32_t>(v.data[3]) << 24);
    std::snprintf(buffer, kSettingTextSize, "%d", number);
    return true;
  }
  // Only texts are texts: the raw bytes of a number or a binary value would not be
  // terminated and are no text the caller could use.
  if (v.type != platform::kRegSz) return false;
  // The bytes plus a terminator must fit the 500-byte buffer, so at most 499 characters; a longer
  // text fails with the buffer untouched.
  if (v.data.size() + 1 > static_cast<size_t>(kSettingTextSize)) return false;
  // An empty text has no bytes at all (and no buffer to hand to memchr or memcpy).
  if (!v.data.empty() && std::memchr(v.data.data(), 0, v.data.size()) != nullptr) return false;
  if (!v.data.empty()) std::memcpy(buffer, v.data.data(), v.data.size());
  // Terminating at the stored length makes a text with no bytes read as an empty string.
  buffer[v.data.size()] = '\0';
  return true;
}
