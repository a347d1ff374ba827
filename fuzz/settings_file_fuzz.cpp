// Fuzz target: the settings file reader. Any bytes are read without a fault;
// what was read, written out and read again, holds the same values (the bytes
// may differ: line ends become plain newlines); a value set into it reads back
// exactly as set, and every value the user had stays.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/linux/registry_file.h"

using namespace platform::regfile;

namespace {

const std::string kSection = "[HKEY_CURRENT_USER\\Software\\Lumenfold\\Skyloom]";

// Every value of the store's key in `from` reads the same in `to`.
void ExpectValuesKept(const Document& from, const Document& to, const std::string& except) {
  for (const Line& line : from.lines) {
    if (!line.isValue || !line.inSection || line.name == except) continue;
    const Line* before = FindValue(from, line.name);
    const Line* after = FindValue(to, line.name);
    if (after == nullptr || after->value.type != before->value.type || after->value.data != before->value.data)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  Document doc = Parse(content, kSection);
  if (doc.unreadable) return 0;
  const Document reread = Parse(Serialize(doc), kSection);
  if (reread.unreadable) std::abort();
  ExpectValuesKept(doc, reread, "");
  ExpectValuesKept(reread, doc, "");

  platform::RegValue value;
  value.type = platform::kRegSz;
  const std::string text = "a \"quoted\" \\ text\nover two lines\x01";
  value.data.assign(text.begin(), text.end());
  SetValue(&doc, kSection, "Written", value);
  const Document again = Parse(Serialize(doc), kSection);
  const Line* line = FindValue(again, "Written");
  if (line == nullptr || line->value.type != value.type || line->value.data != value.data) std::abort();
  // Every other value of the store's key reads as it did.
  ExpectValuesKept(doc, again, "Written");
  return 0;
}
