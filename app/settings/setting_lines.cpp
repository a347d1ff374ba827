/*
 * Turns a catalogue entry into one text line by choosing a formatter from the entry's type tag and
 * casting its setting pointer to the class that tag names. Bools, ints and 64-bit values print as
 * decimals, floats with nine significant digits, and doubles and strings go through the escaping
 * helper.
 */
#include "app/settings/setting_lines.h"

#include <cinttypes>
#include <cstdio>

#include "common/c_number.h"

namespace {

// Texts are printed with backslash escapes so that every setting stays on one line.
std::string OneLine(const char* text) {
  // Only backslash, tab, newline and carriage return are escaped; doubling the backslash keeps a
  // literal backslash-n in the text distinct from an escaped newline.
  std::string out;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(*p);
    }
  }
  return out;
}

}  // namespace

const char* SettingTypeWord(SettingType type) {
  switch (type) {
    case SettingType::kBool: return "bool";
    case SettingType::kInt: return "int";
    case SettingType::kFloat: return "float";
    case SettingType::kDouble: return "double";
    case SettingType::kString: return "string";
    case SettingType::kInt64: return "int64";
  }
  // Any value outside the six enumerators reaches this fallback.
  return "?";
}

std::string SettingValueText(const CatalogueEntry& e) {
  char buf[64];
  switch (e.type) {
    case SettingType::kBool:
      // Each cast is right only while the catalogue entry's type tag matches the object it points
      // at.
      std::snprintf(buf, sizeof buf, "%d", static_cast<CSettingBool*>(e.setting)->Get());
      return buf;
    case SettingType::kInt:
      std::snprintf(buf, sizeof buf, "%d", static_cast<CSettingInt*>(e.setting)->Get());
      return buf;
    case SettingType::kFloat:
      // Enough digits to read back as the same float.
      FormatDoubleC(buf, sizeof buf, "%.9g", static_cast<double>(static_cast<CSettingFloat*>(e.setting)->Get()));
      return buf;
    case SettingType::kDouble:
      return OneLine(static_cast<CSettingDouble*>(e.setting)->Text());
    case SettingType::kString:
      return OneLine(static_cast<CSettingString*>(e.setting)->Get());
    case SettingType::kInt64:
      // PRIu64 gives the right conversion for uint64_t on every platform.
      std::snprintf(buf, sizeof buf, "%" PRIu64, static_cast<CSettingInt64*>(e.setting)->Get());
      return buf;
  }
  return "";
}

std::string SettingLine(const CatalogueEntry& e) {
  // Example: FovX at 50 gives "FovX", a tab, "int", a tab and "50".
  return std::string(e.name) + "\t" + SettingTypeWord(e.type) + "\t" + SettingValueText(e);
}
