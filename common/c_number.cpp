/*
 * Parses and formats doubles in the C locale whatever locale the process uses, so the decimal
 * point is always '.'.
 */
#include "common/c_number.h"

#include <locale.h>

#include <cstdio>
#include <cstdlib>

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

double StrtodC(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

int FormatDoubleC(char* buffer, std::size_t size, const char* format, double value) {
  // Switches only this thread's locale and restores the previous one afterwards.
  const locale_t previous = uselocale(CLocale());
  const int n = std::snprintf(buffer, size, format, value);
  uselocale(previous);
  return n;
}

int FormatFixedC(char* buffer, std::size_t size, int decimals, double value) {
  char format[16];
  // With decimals = 3 the format becomes "%.3f".
  std::snprintf(format, sizeof format, "%%.%df", decimals);
  return FormatDoubleC(buffer, size, format, value);
}
