/*
 * LabArguments keeps one Seen record per declared option. Parse walks argv once: it marks options
 * present, keeps each value as a pointer straight into argv, and sends every other word to the
 * positional list. The typed readers (Seed, Whole, Real) go through Required, which prints the
 * usage when an option is absent, and then through ParseDecimal or ParseFiniteFloat. Every failure
 * ends in Fail, which prints one stderr line and answers kLabUsageError. Parse must run before any
 * reader, and argv must outlive the object, since the stored values point into it.
 */
#include "tools/lab/lab_arguments.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/c_number.h"

LabArguments::LabArguments(const char* command, const char* usage, std::initializer_list<LabOption> options)
    : command_(command), usage_(usage) {
  for (const LabOption& o : options) options_.push_back(Seen{o});
}

bool LabArguments::Parse(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    // Any word that does not start with "--" is positional, including a lone "-" and a negative
    // number such as "-5".
    if (std::strncmp(word, "--", 2) != 0) {
      positional_.push_back(word);
      continue;
    }
    Seen* seen = nullptr;
    // Names are matched whole, so "--seed=3" is an unknown argument rather than --seed with a
    // value.
    for (Seen& s : options_) {
      if (std::strcmp(s.option.name, word) == 0) seen = &s;
    }
    const char* problem = nullptr;
    if (seen == nullptr) {
      problem = "unknown argument";
    } else if (seen->present) {
      problem = "repeated option";
    } else if (seen->option.takesValue && i + 1 >= argc) {
      problem = "missing value after";
    }
    if (problem != nullptr) {
      Fail(problem, word);
      return false;
    }
    seen->present = true;
    // The next word is taken as the value even when it begins with "--", so "--seed --size" gives
    // --seed the value "--size".
    if (seen->option.takesValue) seen->value = argv[++i];
  }
  return true;
}

bool LabArguments::Has(const char* name) const {
  const Seen* seen = Find(name);
  return seen != nullptr && seen->present;
}

const char* LabArguments::Value(const char* name) const {
  const Seen* seen = Find(name);
  return seen != nullptr && seen->present ? seen->value : nullptr;
}

const LabArguments::Seen* LabArguments::Find(const char* name) const {
  for (const Seen& s : options_) {
    if (std::strcmp(s.option.name, name) == 0) return &s;
  }
  return nullptr;
}

const char* LabArguments::Required(const char* option) const {
  const Seen* seen = Find(option);
  // A value-less flag also counts as missing here, because its value stays null even when it is
  // present.
  if (seen == nullptr || seen->value == nullptr) {
    Usage();
    return nullptr;
  }
  return seen->value;
}

bool LabArguments::Seed(std::uint32_t* out) const {
  const char* text = Required("--seed");
  if (text == nullptr) return false;
  long long seed = 0;
  // The range covers both readings of 32 bits: "-1" passes as -1 and the cast turns it into
  // 4294967295, the same bits the word "4294967295" gives.
  if (!ParseDecimal(text, INT32_MIN, UINT32_MAX, &seed)) {
    Fail("--seed wants a whole number from -2147483648 to 4294967295, not", text);
    return false;
  }
  *out = static_cast<std::uint32_t>(seed);
  return true;
}

bool LabArguments::Whole(const char* option, long long min, long long max, long long* out) const {
  const char* text = Required(option);
  return text != nullptr && WholeWord(option, text, min, max, out);
}

bool LabArguments::Real(const char* option, float* out) const {
  const char* text = Required(option);
  return text != nullptr && RealWord(option, text, out);
}

bool LabArguments::WholeWord(const char* what, const char* text, long long min, long long max, long long* out) const {
  if (ParseDecimal(text, min, max, out)) return true;
  char message[160];
  std::snprintf(message, sizeof message, "%s wants a whole number from %lld to %lld, not", what, min, max);
  Fail(message, text);
  return false;
}

bool LabArguments::RealWord(const char* what, const char* text, float* out) const {
  if (ParseFiniteFloat(text, out)) return true;
  char message[160];
  std::snprintf(message, sizeof message, "%s wants a finite number, not", what);
  Fail(message, text);
  return false;
}

int LabArguments::Fail(const char* message, const char* argument) const {
  if (argument != nullptr) {
    std::fprintf(stderr, "skyloom-lab %s: %s \"%s\"\n", command_, message, argument);
  } else {
    std::fprintf(stderr, "skyloom-lab %s: %s\n", command_, message);
  }
  return kLabUsageError;
}

bool ParseDecimal(const char* text, long long min, long long max, long long* out) {
  // The first-digit test refuses "", "+5", " 5" and "--5", which strtoll would accept or skip
  // over; leading zeros are fine, and "010" reads as 10 in base 10.
  const char* digits = *text == '-' ? text + 1 : text;
  if (*digits < '0' || *digits > '9') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // errno catches a value beyond long long, *end catches trailing text such as "12x", and the last
  // two tests apply the caller's range.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

bool ParseFiniteFloat(const char* text, float* out) {
  // A leading space is refused here because the conversion would skip it; trailing text fails the
  // *end test below.
  if (*text == '\0' || std::isspace(static_cast<unsigned char>(*text))) return false;
  char* end = nullptr;
  // Read straight into a float: through a double the value would be rounded
  // twice. An underflow to a tiny or zero value is still a number.
  const float v = static_cast<float>(StrtodC(text, &end));
  // The isfinite test refuses text that reads as infinity or NaN.
  if (*end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

int FinishOutput(const char* command) {
  // ferror also catches an earlier failed write when the flush itself succeeds; answering 1 keeps
  // output failure apart from the usage error 2.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "skyloom-lab %s: could not write the output: %s\n", command, std::strerror(errno));
    return 1;
  }
  return 0;
}
