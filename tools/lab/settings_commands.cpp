/*
 * Reads setting values from text and writes them through each setting's own setter, or for doubles
 * as stored text. The same writer serves both the set command and SetSettingFromText, which
 * private settings runs use. The settings command lists every catalogue entry with SettingLine.
 * All failures return 2.
 */
#include "tools/lab/settings_commands.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings/setting_lines.h"
#include "app/settings/settings_catalogue.h"
#include "common/c_number.h"

namespace {

// Base 0 lets strtoll read "0x" hex and leading-zero octal, so "010" gives 8. errno is cleared
// first, so out-of-range input is caught. Empty text and trailing characters are refused.
bool ParseWhole(const char* text, long long min, long long max, long long* out) {
  if (*text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 0);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

// A leading minus is refused, because strtoull would otherwise wrap "-1" to the largest value.
bool ParseUnsigned64(const char* text, std::uint64_t* out) {
  if (*text == '\0' || *text == '-') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

// Uses StrtodC rather than strtod; infinities, NaN and overflow are refused.
bool ParseReal(const char* text, double* out) {
  if (*text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  double v = StrtodC(text, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Sets the value through the setting's own setter; false when the text is not a
// value of the setting's type (then nothing is written).
bool SetFromText(const CatalogueEntry& e, const char* text) {
  long long whole = 0;
  double real = 0;
  std::uint64_t big = 0;
  switch (e.type) {
    case SettingType::kBool:
      // Any whole number from 0 to 255 is accepted and stored as a byte, not only 0 and 1.
      if (!ParseWhole(text, 0, 255, &whole)) return false;
      static_cast<CSettingBool*>(e.setting)->Set(static_cast<std::uint8_t>(whole));
      return true;
    case SettingType::kInt:
      if (!ParseWhole(text, INT32_MIN, INT32_MAX, &whole)) return false;
      static_cast<CSettingInt*>(e.setting)->Set(static_cast<std::int32_t>(whole));
      return true;
    case SettingType::kFloat:
      // Values beyond 3.4e38 are refused, so the cast to float stays finite.
      if (!ParseReal(text, &real) || std::fabs(real) > 3.4e38) return false;
      static_cast<CSettingFloat*>(e.setting)->Set(static_cast<float>(real));
      return true;
    case SettingType::kDouble: {
      // A double has no setter in the program: only the stored text gives it a
      // value, so the lab writes that text, as the program formats it.
      if (!ParseReal(text, &real)) return false;
      char formatted[kSettingTextSize];
      FormatFixedC(formatted, sizeof formatted, 16, real);
      CRegistryKey key;
      key.Open(kHkeyCurrentUser, kSettingsKeyPath);
      key.WriteString(e.name, formatted);
      return true;
    }
    case SettingType::kString:
      // Success or failure is whatever the string setter returns.
      return static_cast<CSettingString*>(e.setting)->Set(text);
    case SettingType::kInt64:
      if (!ParseUnsigned64(text, &big)) return false;
      // The 64-bit value is split into low and high 32-bit halves: 0x100000002 becomes low 2 and
      // high 1.
      static_cast<CSettingInt64*>(e.setting)->Set(static_cast<std::uint32_t>(big), static_cast<std::uint32_t>(big >> 32));
      return true;
  }
  // Reached only for a type value outside the cases above.
  return false;
}

}  // namespace

bool SetSettingFromText(const CatalogueEntry& entry, const char* text) { return SetFromText(entry, text); }

// Prints one line per catalogue entry, in catalogue order.
int RunSettingsCommand(int argc, char**) {
  if (argc != 0) {
    std::fprintf(stderr, "skyloom-lab: settings takes no arguments\n");
    return 2;
  }
  for (const CatalogueEntry& e : kSettingsCatalogue) {
    std::printf("%s\n", SettingLine(e).c_str());
  }
  return 0;
}

// argv[0] is the setting's name and argv[1] its value text. Unknown names and unreadable values
// are both reported, with exit code 2.
int RunSetCommand(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "skyloom-lab: usage: skyloom-lab set NAME VALUE\n");
    return 2;
  }
  const CatalogueEntry* entry = FindCatalogueEntry(argv[0]);
  if (entry == nullptr) {
    std::fprintf(stderr, "skyloom-lab: there is no setting named \"%s\"\n", argv[0]);
    return 2;
  }
  if (!SetFromText(*entry, argv[1])) {
    std::fprintf(stderr, "skyloom-lab: \"%s\" is not a valid %s value for %s\n", argv[1], SettingTypeWord(entry->type),
                 entry->name);
    return 2;
  }
  return 0;
}
