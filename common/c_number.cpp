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

int FormatFixedC(char* buffer, std::size_t size, int decimals, double value) {
  const locale_t previous = uselocale(CLocale());
  const int n = std::snprintf(buffer, size, "%.*f", decimals, value);
  uselocale(previous);
  return n;
}
