#include "platform/windows/registry_root.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace platform {

std::string RegistryRoot() {
  // The process environment itself, not the C library's copy of it: that is
  // what SetEnvironmentVariableW changes and what started programs inherit.
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(kRegistryRootVariable, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::string();  // unset or empty
    if (length < value.size()) {
      value.resize(length);
      return Utf8FromWide(value);
    }
    value.resize(length);  // the size needed, terminator included
  }
}

std::string KeyBelowRoot(const std::string& root, const std::string& keyPath) {
  return root.empty() ? keyPath : root + "\\" + keyPath;
}

}  // namespace platform
