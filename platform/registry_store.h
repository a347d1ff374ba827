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
  std::vector<std::uint8_t> data;  // REG_SZ: the text without terminator
};

// One registry key kept as a per-user text file in the REGEDIT4 export syntax:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Maker\Product]
//   "Name"=dword:00000001
//   "Text"="escaped text"
//   "Big"=hex(b):01,00,00,00,00,00,00,00
//
// Every write changes exactly one value under an exclusive lock on a lock file
// beside the store, and replaces the file atomically, so a writer killed at any
// instant leaves the old or the new file and concurrent writers of different
// values never lose each other's changes. Lines the store does not understand,
// and values of other keys, are kept as they are.
class RegistryStore {
 public:
  // keyPath is below HKEY_CURRENT_USER, e.g. "Software\\Lumenfold\\Skyloom"; the
  // file is <config home>/Lumenfold/Skyloom/settings.reg.
  explicit RegistryStore(const std::string& keyPath);

  // Creates the folder (mode 0700) when missing and checks that it can be written.
  // On failure says so once per process on stderr and answers false.
  bool Open();

  bool Read(const std::string& name, RegValue* value) const;
  bool Write(const std::string& name, const RegValue& value);

  const std::string& FilePath() const { return filePath_; }
  const std::string& FolderPath() const { return folderPath_; }

  // $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.
  static std::string ConfigHome();

 private:
  std::string section_;     // "[HKEY_CURRENT_USER\...]"
  std::string folderPath_;
  std::string filePath_;
};

// Parsing and formatting of the file, exposed for tests.
namespace regfile {

struct Line {
  std::string text;  // the line as it stands in the file, without the newline
  bool isValue = false;
  bool inSection = false;  // the value belongs to the store's key
  std::string name;
  RegValue value;
};

struct Document {
  std::vector<Line> lines;
  bool unreadable = false;  // not a registry export at all
};

Document Parse(const std::string& content, const std::string& section);
std::string Serialize(const Document& doc);
// Replaces or adds the value in the store's section (adding the section if needed).
void SetValue(Document* doc, const std::string& section, const std::string& name, const RegValue& value);
const Line* FindValue(const Document& doc, const std::string& name);
std::string FormatValueLine(const std::string& name, const RegValue& value);
std::string EscapeText(const std::string& text);

}  // namespace regfile
}  // namespace platform
