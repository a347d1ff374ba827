#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

// Argument handling for the lab's generator commands. A command declares its
// options; "--name value" options and value-less flags come in any order, each
// at most once, and every other word is positional. Every failure prints one
// line on stderr, "skyloom-lab COMMAND: why", and the command then exits with
// kLabUsageError.

inline constexpr int kLabUsageError = 2;

struct LabOption {
  const char* name;  // with its dashes: "--seed"
  bool takesValue;
};

class LabArguments {
 public:
  // usage: the command's synopsis, printed when a required option is missing.
  LabArguments(const char* command, const char* usage, std::initializer_list<LabOption> options);

  // Sorts argv into options and positional words. False after saying why for an
  // undeclared "--" word, a repeated option or an option without its value.
  bool Parse(int argc, char** argv);

  const std::vector<const char*>& Positional() const { return positional_; }
  bool Has(const char* name) const;
  // The value of an option given with one, else null.
  const char* Value(const char* name) const;

  // Readers of required options and of positional words: false after saying
  // why when the option is absent or the text is not a value in range.
  // --seed: the Seed setting is a signed 32-bit value; either reading of the
  // word is accepted.
  bool Seed(std::uint32_t* out) const;
  bool Whole(const char* option, long long min, long long max, long long* out) const;
  bool Real(const char* option, float* out) const;
  bool WholeWord(const char* what, const char* text, long long min, long long max, long long* out) const;
  bool RealWord(const char* what, const char* text, float* out) const;

  // Prints "skyloom-lab COMMAND: message", with the argument quoted after it
  // when there is one, and answers kLabUsageError.
  int Fail(const char* message, const char* argument = nullptr) const;
  int Usage() const { return Fail(usage_); }

 private:
  struct Seen {
    LabOption option;
    bool present = false;
    const char* value = nullptr;
  };
  const Seen* Find(const char* name) const;
  // The value of a required option, or null after printing the usage.
  const char* Required(const char* option) const;

  const char* command_;
  const char* usage_;
  std::vector<Seen> options_;
  std::vector<const char*> positional_;
};

// Decimal only, so that "010" is ten as a user means it; no sign but '-', no
// spaces.
bool ParseDecimal(const char* text, long long min, long long max, long long* out);
// A finite 32-bit float in the C library's notation, nothing before or after it.
bool ParseFiniteFloat(const char* text, float* out);

// Flushes stdout: 0, or 1 after saying on stderr why the output could not be
// written.
int FinishOutput(const char* command);
