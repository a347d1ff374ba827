#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Value types, numbered as the registry numbers them.
enum RegType : std::uint32_t {
  kRegSz = 1,
  kRegBinary = 3,
  kRegDword = 4,
  kRegQword = 11,
};

struct RegValue {
  std::uint32_t type = kRegSz;
  std::vector<std::uint8_t> data;  // REG_SZ: the UTF-8 text without terminator
};

// One key below HKEY_CURRENT_USER and its typed values. On Linux the key is a
// per-user text file in the registry's export syntax (platform/linux/
// registry_file.h); on Windows it is the registry key itself. Each call reads
// or writes the store afresh, so values written by other processes are seen.
// A private registry (platform/private_registry.h) in force when the store is
// made takes the user's place.
class RegistryStore {
 public:
  // keyPath is below HKEY_CURRENT_USER, e.g. "Software\\Lumenfold\\Skyloom".
  explicit RegistryStore(const std::string& keyPath);

  // Creates the key when missing and checks that it can be written. On failure
  // says so once per process on stderr and answers false.
  bool Open();

  // False when there is no such value. A DWORD or QWORD that is not of its
  // size is no value; other types come as they are stored.
  bool Read(const std::string& name, RegValue* value) const;
  bool Write(const std::string& name, const RegValue& value);

 private:
  std::string keyPath_;
  std::string location_;  // the key's file (Linux) or its path below HKEY_CURRENT_USER (Windows)
};

// A text value set for every user of the machine, as an installer run by an
// administrator sets it: on Windows below HKEY_LOCAL_MACHINE (its 64-bit
// view), or, while a private registry is in force, below its key "Machine";
// Linux has no such values. False when there is none or it is no text.
bool ReadMachineText(const std::string& keyPath, const std::string& name, std::string* text);

}  // namespace platform
