#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The text skyloom-lab dump prints for a minidump: the exception, where it
// happened, the modules, and each thread's frames as far as the modules'
// symbol files establish them.

// A module's symbol file as found: where, and its text.
struct FoundSymbolFile {
  std::string path;
  std::string text;
};
// Looks for the symbol file of that name ("Skyloom.sym"); false when there is none.
using FindSymbolFile = std::function<bool(const std::string& name, FoundSymbolFile* out)>;

// False with a one-line reason when the bytes are not a readable minidump.
bool WriteDumpReport(std::vector<std::uint8_t> bytes, const FindSymbolFile& find, std::string* report,
                     std::string* why);
