#pragma once
#include <string>

// Where the registry stores keep their keys: below HKEY_CURRENT_USER itself,
// or below the key a private registry put in its place. Platform code only.

namespace platform {

// Names the key standing in for HKEY_CURRENT_USER, as a path below it.
inline constexpr wchar_t kRegistryRootVariable[] = L"SKYLOOM_REGISTRY_ROOT";

// The stand-in in force: the variable's value, empty for HKEY_CURRENT_USER.
std::string RegistryRoot();

// A key below the given root, as a path below HKEY_CURRENT_USER.
std::string KeyBelowRoot(const std::string& root, const std::string& keyPath);

}  // namespace platform
