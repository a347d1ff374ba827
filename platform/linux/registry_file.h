#pragma once
#include <string>
#include <vector>

#include "platform/registry_store.h"

// How the Linux registry store keeps a key: one text file per key in the
// REGEDIT4 export syntax,
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Maker\Product]
//   "Name"=dword:00000001
//   "Text"="escaped text"
//   "Big"=hex(b):01,00,00,00,00,00,00,00
//
// at <config home>/Maker/Product/settings.reg for "Software\Maker\Product".
// Every write changes exactly one value under an exclusive lock on a lock file
// beside the store, and replaces the file atomically, so a writer killed at any
// instant leaves the old or the new file and concurrent writers of different
// values never lose each other's changes. Lines the store does not understand,
// and values of other keys, are kept as they are.

namespace platform {
namespace regfile {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.
std::string ConfigHome();
// The folder and the file that keep a key below a configuration folder.
std::string FolderPath(const std::string& configHome, const std::string& keyPath);
std::string FilePath(const std::string& configHome, const std::string& keyPath);
// "[HKEY_CURRENT_USER\<keyPath>]"
std::string Section(const std::string& keyPath);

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
