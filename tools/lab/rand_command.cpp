#include "tools/lab/rand_command.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/random_generator.h"

namespace {

// Decimal only, so that "010" is ten as a user means it.
bool ParseDecimal(const char* text, long long min, long long max, long long* out) {
  const char* digits = *text == '-' ? text + 1 : text;
  if (*digits < '0' || *digits > '9') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

int Fail(const char* message, const char* argument = nullptr) {
  if (argument != nullptr) {
    std::fprintf(stderr, "skyloom-lab rand: %s \"%s\"\n", message, argument);
  } else {
    std::fprintf(stderr, "skyloom-lab rand: %s\n", message);
  }
  return 2;
}

}  // namespace

int RunRandCommand(int argc, char** argv) {
  long long seed = 0, count = 0;
  bool haveSeed = false, haveCount = false;
  for (int i = 0; i < argc; i += 2) {
    const bool isSeed = std::strcmp(argv[i], "--seed") == 0;
    const bool isCount = std::strcmp(argv[i], "--count") == 0;
    if (!isSeed && !isCount) return Fail("unknown argument", argv[i]);
    if ((isSeed && haveSeed) || (isCount && haveCount)) return Fail("repeated option", argv[i]);
    if (i + 1 >= argc) return Fail("missing value after", argv[i]);
    if (isSeed) {
      // The Seed setting is a signed 32-bit value; either reading of the word is
      // accepted.
      if (!ParseDecimal(argv[i + 1], INT32_MIN, UINT32_MAX, &seed)) {
        return Fail("--seed wants a whole number from -2147483648 to 4294967295, not", argv[i + 1]);
      }
      haveSeed = true;
    } else {
      if (!ParseDecimal(argv[i + 1], 0, INT32_MAX, &count)) {
        return Fail("--count wants a whole number from 0 to 2147483647, not", argv[i + 1]);
      }
      haveCount = true;
    }
  }
  if (!haveSeed || !haveCount) return Fail("usage: skyloom-lab rand --seed S --count N");

  SeedRandom(static_cast<std::uint32_t>(seed));
  for (long long i = 0; i < count; ++i) {
    if (std::printf("%d\n", RandomDraw()) < 0) break;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "skyloom-lab rand: could not write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
