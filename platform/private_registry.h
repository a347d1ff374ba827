#pragma once
#include <string>

namespace platform {

// A private registry, empty at first, for runs and tests that must leave the
// user's settings alone: while the object lives, every RegistryStore made in
// this process, or in a program it starts, keeps its key there instead. On
// Linux it is a new folder below the temporary folder standing in as
// $XDG_CONFIG_HOME; on Windows a new key below HKEY_CURRENT_USER standing in
// for HKEY_CURRENT_USER, named to the stores by the SKYLOOM_REGISTRY_ROOT
// environment variable. The object's end points the process back at the
// registry it used before and removes the private one with all it holds.
class PrivateRegistry {
 public:
  PrivateRegistry();
  ~PrivateRegistry();
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

  // False when the private registry could not be made; the process then goes
  // on using the registry it used before.
  bool Made() const { return !place_.empty(); }

  // Copies the values of a key from the registry used before into the private
  // one. A key that does not exist there copies as nothing. False when the
  // copy could not be made.
  bool CopyKey(const std::string& keyPath);

 private:
  std::string place_;     // the folder or the key; empty when not made
  std::string before_;    // where the stores kept their keys before: a folder, or a key ("" for HKEY_CURRENT_USER)
  std::string previous_;  // the environment variable's value before, put back at the end
  bool hadPrevious_ = false;
};

}  // namespace platform
