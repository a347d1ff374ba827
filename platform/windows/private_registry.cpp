/*
 * Gives a process a temporary registry key of its own below the current user's key. It sets the
 * variable named by kRegistryRootVariable to that key's path for as long as the object lives. The
 * constructor makes an empty key and saves the previous root, CopyKey brings keys over from that
 * root, and the destructor restores the variable and deletes the key.
 */
#include "platform/private_registry.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/registry_root.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// Below HKEY_CURRENT_USER; each private registry is one key inside, named
// after its process and a count.
constexpr char kPrivateRegistries[] = "Software\\Skyloom private registries";

}  // namespace

PrivateRegistry::PrivateRegistry() {
  // The process id plus a shared counter gives each object its own key, such as "4120-0" and then
  // "4120-1".
  static std::atomic<unsigned> count{0};
  const std::string place = std::string(kPrivateRegistries) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(count++);
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(place).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return;
  // One left behind by an ended process of the same number starts empty.
  const bool empty = disposition == REG_CREATED_NEW_KEY || RegDeleteTreeW(key, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!empty) return;
  // before_ keeps the old root for CopyKey, while previous_ and hadPrevious_ let the destructor
  // restore or clear the variable.
  previous_ = before_ = RegistryRoot();
  hadPrevious_ = !previous_.empty();
  // If the variable cannot be set, the key is removed again and place_ stays empty.
  if (!SetEnvironmentVariableW(kRegistryRootVariable, WideFromUtf8(place).c_str())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(place).c_str());
    return;
  }
  place_ = place;
}

PrivateRegistry::~PrivateRegistry() {
  if (!Made()) return;
  SetEnvironmentVariableW(kRegistryRootVariable, hadPrevious_ ? WideFromUtf8(previous_).c_str() : nullptr);
  // Removes this object's whole key tree after the variable points back to the previous root.
  RegDeleteTreeW(HKEY_CURRENT_USER, WideFromUtf8(place_).c_str());
  // The folder of all private registries goes with the last of them.
  RegDeleteKeyW(HKEY_CURRENT_USER, WideFromUtf8(kPrivateRegistries).c_str());
}

bool PrivateRegistry::CopyKey(const std::string& keyPath) {
  if (!Made()) return false;
  HKEY from = nullptr;
  const LSTATUS opened = RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(KeyBelowRoot(before_, keyPath)).c_str(), 0,
                                       KEY_READ, &from);
  // A key missing from the previous root counts as copied, since there is nothing to bring over.
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  HKEY to = nullptr;
  bool copied = RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(KeyBelowRoot(place_, keyPath)).c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to, nullptr) == ERROR_SUCCESS;
  if (copied) {
    // All values and subkeys are copied into the new key, which was created if it was not there.
    copied = RegCopyTreeW(from, nullptr, to) == ERROR_SUCCESS;
    RegCloseKey(to);
  }
  RegCloseKey(from);
  return copied;
}

}  // namespace platform
