#include "common/c_number.h"

#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Puts the calling thread, and only it, in the C locale's number format while
// it lives: the CRT's per-thread locale, as uselocale does elsewhere.
class CNumericScope {
 public:
  CNumericScope() : perThread_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const char* current = setlocale(LC_NUMERIC, nullptr);
    previous_ = current != nullptr ? current : "C";
    setlocale(LC_NUMERIC, "C");
  }
  ~CNumericScope() {
    setlocale(LC_NUMERIC, previous_.c_str());
    _configthreadlocale(perThread_);
  }
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  int perThread_;
  std::string previous_;
};

}  // namespace

double StrtodC(const char* text, char** end) {
  const CNumericScope scope;
  return std::strtod(text, end);
}

int FormatDoubleC(char* buffer, std::size_t size, const char* format, double value) {
  const CNumericScope scope;
  return std::snprintf(buffer, size, format, value);
}

int FormatFixedC(char* buffer, std::size_t size, int decimals, double value) {
  char format[16];
  std::snprintf(format, sizeof format, "%%.%df", decimals);
  return FormatDoubleC(buffer, size, format, value);
}
