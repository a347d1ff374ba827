#pragma once
#include <cstdint>
#include <memory>

namespace platform {
class RegistryStore;
}

enum RegistryRoot { kHkeyCurrentUser };

// A scoped holder of one open registry key. A key that cannot be opened leaves
// the holder closed: reads then fail and writes do nothing.
class CRegistryKey {
 public:
  CRegistryKey();
  ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Creates the key when it is missing, then opens it.
  void Open(RegistryRoot root, const char* path);
  void Close();
  bool IsOpen() const { return store_ != nullptr; }

  void WriteDword(const char* name, std::uint32_t value);
  void WriteQword(const char* name, std::uint64_t value);
  void WriteString(const char* name, const char* text);

  // Succeeds for a DWORD, or a binary value of at most 4 bytes that then replaces
  // the low bytes of *value.
  bool ReadDword(const char* name, std::uint32_t* value);
  bool ReadQword(const char* name, std::uint64_t* value);
  // Reads a text of at most 499 characters into a 500-byte buffer. A DWORD reads
  // as its signed decimal text.
  bool ReadString(const char* name, char* buffer);

 private:
  std::unique_ptr<platform::RegistryStore> store_;
};

inline constexpr int kSettingTextSize = 500;  // text buffers: 499 characters and a terminator
