/*
 * Reads and writes named values of one settings key below HKEY_CURRENT_USER, under the root that
 * RegistryRoot gives when one is set. Each call opens its own key through OpenKey, which closes it
 * on return, so no handle is kept between calls. Read fetches raw bytes with QueryValue, checks
 * the sizes of DWORD and QWORD values and turns REG_SZ text from UTF-16 into UTF-8. Write does the
 * reverse and appends the terminator. ReadMachineText reads text from HKEY_LOCAL_MACHINE or, under
 * a root, from its Machine subkey.
 */
#include "platform/registry_store.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/system_info.h"
#include "platform/windows/registry_root.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// An open key, closed with the object.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY* Receive() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Creates the key when it is absent and opens it either way; the path is taken below
// HKEY_CURRENT_USER, so callers pass location_, where the root is already applied.
LSTATUS CreateKey(const std::string& path, REGSAM access, OpenKey* key) {
  return RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                         nullptr, key->Receive(), nullptr);
}

// The value's type and bytes, however large; another process may change the
// value between asking for its size and reading it.
bool QueryValue(HKEY key, const std::wstring& name, DWORD* type, std::vector<std::uint8_t>* bytes) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, type, nullptr, &size) != ERROR_SUCCESS) return false;
  // Each pass reads with the size last reported. If the value grew in between, the new size lands
  // in got and the pass repeats: size 10 and a value now 14 bytes long give got 14, and the next
  // pass reads 14.
  for (;;) {
    bytes->resize(size);
    DWORD got = size;
    const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, type, bytes->empty() ? nullptr : bytes->data(), &got);
    // A zero-size pass reads with no buffer and only reports the size, so got above size means
    // there are still bytes to read.
    if (status == ERROR_SUCCESS && got <= size) {
      bytes->resize(got);
      return true;
    }
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return false;
    size = got;
  }
}

// A stored text in UTF-16, with or without its terminator, in UTF-8. False for
// an odd number of bytes: that is no UTF-16 text.
bool TextFromStored(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>* text) {
  // Five bytes fail; six bytes make three UTF-16 units.
  if (bytes.size() % sizeof(wchar_t) != 0) return false;
  std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
  if (!bytes.empty()) std::memcpy(wide.data(), bytes.data(), bytes.size());
  while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
  const std::string utf8 = Utf8FromWide(wide);
  text->assign(utf8.begin(), utf8.end());
  return true;
}

}  // namespace

// location_ is fixed here, so a later change of the root does not move an existing store.
RegistryStore::RegistryStore(const std::string& keyPath)
    : keyPath_(keyPath), location_(KeyBelowRoot(RegistryRoot(), keyPath)) {}

bool RegistryStore::Open() {
  OpenKey key;
  const LSTATUS status = CreateKey(location_, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
  if (status == ERROR_SUCCESS) return true;
  // Shared by every store in the process; the exchange prints the warning at most once, even
  // across threads.
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) {
    std::fprintf(stderr, "%s: the settings key HKEY_CURRENT_USER\\%s cannot be written (%s); running on default settings\n",
                 ProgramName(), location_.c_str(), SystemErrorText(static_cast<unsigned long>(status)).c_str());
  }
  return false;
}

bool RegistryStore::Read(const std::string& name, RegValue* value) const {
  OpenKey key;
  // Opened without being created, so a missing key reads as no value instead of making one.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(location_).c_str(), 0, KEY_QUERY_VALUE, key.Receive()) !=
      ERROR_SUCCESS)
    return false;
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> bytes;
  if (!QueryValue(key.Get(), WideFromUtf8(name), &type, &bytes)) return false;
  // A DWORD or QWORD of the wrong length is refused rather than passed on.
  if (type == REG_DWORD && bytes.size() != 4) return false;
  if (type == REG_QWORD && bytes.size() != 8) return false;
  RegValue result;
  result.type = type;
  // Only REG_SZ is converted to UTF-8; every other type, REG_EXPAND_SZ included, comes back as its
  // stored bytes.
  if (type == REG_SZ) {
    if (!TextFromStored(bytes, &result.data)) return false;
  } else {
    result.data = std::move(bytes);
  }
  *value = std::move(result);
  return true;
}

bool RegistryStore::Write(const std::string& name, const RegValue& value) {
  OpenKey key;
  if (CreateKey(location_, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  std::vector<std::uint8_t> bytes;
  if (value.type == kRegSz) {
    std::wstring text = WideFromUtf8(std::string(value.data.begin(), value.data.end()));
    text.push_back(L'\0');  // stored with its terminator, as every program expects
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    // "ab" becomes three wide units with the terminator, six bytes.
    bytes.assign(first, first + text.size() * sizeof(wchar_t));
  } else {
    bytes = value.data;
  }
  // An empty value is written as zero bytes from a one-byte buffer, so the data pointer is never
  // null.
  const BYTE none = 0;
  return RegSetValueExW(key.Get(), WideFromUtf8(name).c_str(), 0, value.type, bytes.empty() ? &none : bytes.data(),
                        static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool ReadMachineText(const std::string& keyPath, const std::string& name, std::string* text) {
  const std::string root = RegistryRoot();
  OpenKey key;
  // With no root, the 64-bit view of the machine key is read; under root "Test", key "Software\X"
  // is read from "Test\Machine\Software\X" below the current user.
  const LSTATUS opened =
      root.empty() ? RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideFromUtf8(keyPath).c_str(), 0,
                                   KEY_QUERY_VALUE | KEY_WOW64_64KEY, key.Receive())
                   : RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(KeyBelowRoot(root, "Machine\\" + keyPath)).c_str(),
                                   0, KEY_QUERY_VALUE, key.Receive());
  if (opened != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> bytes, utf8;
  // Only a REG_SZ value counts as text here.
  if (!QueryValue(key.Get(), WideFromUtf8(name), &type, &bytes) || type != REG_SZ || !TextFromStored(bytes, &utf8))
    return false;
  text->assign(utf8.begin(), utf8.end());
  return true;
}

}  // namespace platform
