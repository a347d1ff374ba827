// skyloom-lab rand, run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// Lab puts the binary and "rand" in front of the given arguments, so each case lists only rand's
// options in the order a user would type them.
ProgramResult Lab(std::vector<std::string> args) {
  args.insert(args.begin(), BinPath("skyloom-lab"));
  args.insert(args.begin() + 1, "rand");
  return RunProgram(args);
}

// The -1 case and the 4294967295 case must print the same values, because -1 read as an unsigned
// 32-bit word is 4294967295.
TEST(LabRand, PrintsTheSeededSequence) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      // The C library's own rand() after srand(1).
      {{"--seed", "1", "--count", "5"}, "41\n18467\n6334\n26500\n19169\n"},
      {{"--count", "3", "--seed", "12345"}, "7584\n19164\n25795\n"},
      {{"--seed", "4294967295", "--count", "2"}, "35\n29739\n"},
      {{"--seed", "-1", "--count", "2"}, "35\n29739\n"},  // the same state word
      {{"--seed", "0", "--count", "0"}, ""},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Lab(c.args);
    // c.args[1] labels the case. It is the seed where --seed comes first, and the count ("3") in
    // the case that gives --count first.
    EXPECT_EQ(r.exitCode, 0) << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, "");
  }
  // A count of 100000 must give exactly 100000 lines, so a long run neither stops early nor adds
  // lines.
  const ProgramResult many = Lab({"--seed", "7", "--count", "100000"});
  EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 100000);
}

// Each bad request must exit 2, leave stdout empty and write one stderr line. 4294967296 and
// -2147483649 lie one past the top of the unsigned and the bottom of the signed 32-bit range. Both
// are refused, as are a repeated option and bare arguments without options.
TEST(LabRand, BadArgumentsGiveOneLineAndExitCode2) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--seed", "1"},
      {"--count", "1"},
      {"--seed"},
      {"--seed", "1", "--count"},
      {"--seed", "x", "--count", "1"},
      {"--seed", "1.5", "--count", "1"},
      {"--seed", "0x10", "--count", "1"},
      {"--seed", "4294967296", "--count", "1"},
      {"--seed", "-2147483649", "--count", "1"},
      {"--seed", "", "--count", "1"},
      {"--seed", "1", "--count", "-1"},
      {"--seed", "1", "--count", "2147483648"},
      {"--seed", "1", "--seed", "2", "--count", "1"},
      {"--seed", "1", "--count", "1", "--bogus", "1"},
      {"1", "1"},
  };
  for (const auto& args : bad) {
    std::string shown;
    for (const auto& a : args) shown += " [" + a + "]";
    const ProgramResult r = Lab(args);
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << ": " << r.err;
  }
}

}  // namespace
