/*
 * Gives the process a throwaway configuration home. The constructor makes a temporary folder,
 * points XDG_CONFIG_HOME at it and remembers the old value and the folder the stores used until
 * then. CopyKey copies one key's file from that earlier folder in, and the destructor restores the
 * variable and deletes the folder. When the folder cannot be made, nothing changes and CopyKey
 * answers false.
 */
#include "platform/private_registry.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/linux/registry_file.h"

namespace platform {
namespace {

constexpr char kConfigHomeVariable[] = "XDG_CONFIG_HOME";

}  // namespace

PrivateRegistry::PrivateRegistry() {
  const char* temp = std::getenv("TMPDIR");
  const std::string pattern = std::string(temp != nullptr && temp[0] == '/' ? temp : "/tmp") + "/skyloom-registry-XXXXXX";
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back('\0');
  // mkdtemp fills in the XXXXXX in place, hence the writable nul-terminated copy of the pattern.
  if (mkdtemp(folder.data()) == nullptr) return;  // made for the user alone
  const char* previous = std::getenv(kConfigHomeVariable);
  hadPrevious_ = previous != nullptr;
  // What the stores used before, for CopyKey: the variable's value alone may
  // not say it (unset, empty or relative).
  previous_ = hadPrevious_ ? previous : "";
  // Read before setenv below, so it still names the earlier location.
  before_ = regfile::ConfigHome();
  place_ = folder.data();
  setenv(kConfigHomeVariable, place_.c_str(), 1);
}

PrivateRegistry::~PrivateRegistry() {
  if (!Made()) return;
  if (hadPrevious_) {
    setenv(kConfigHomeVariable, previous_.c_str(), 1);
  } else {
    unsetenv(kConfigHomeVariable);
  }
  std::error_code ignored;
  // Failures are ignored: a destructor has no way to report them.
  std::filesystem::remove_all(place_, ignored);
}

bool PrivateRegistry::CopyKey(const std::string& keyPath) {
  if (!Made()) return false;
  const std::string from = regfile::FilePath(before_, keyPath);
  std::error_code error;
  // A key with no file there has nothing to copy and counts as success; only a failed check
  // answers false.
  if (!std::filesystem::exists(from, error)) return !error;
  std::filesystem::create_directories(regfile::FolderPath(place_, keyPath), error);
  if (error) return false;
  return std::filesystem::copy_file(from, regfile::FilePath(place_, keyPath),
                                    std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace platform
