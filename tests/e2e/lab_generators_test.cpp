// skyloom-lab dist and noise, run as a user runs them. The pinned values come
// from a separate 32-bit float model of the distributions and of the noise map,
// written from their definitions, not from this program's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// Lab puts the skyloom-lab binary and the subcommand in front of the given arguments, so each case
// lists only that subcommand's own arguments. It takes args by value, so inserting at the front
// leaves the caller's vector as it was.
ProgramResult Lab(const std::string& command, std::vector<std::string> args) {
  args.insert(args.begin(), {BinPath("skyloom-lab"), command});
  return RunProgram(args);
}

// Shown wraps each argument in brackets, so an empty argument still shows up as "[]" in a failure
// message. It is used to name which case failed.
std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const auto& a : args) shown += " [" + a + "]";
  return shown;
}

// Bytes builds a string from raw byte values, so the expected map can hold zero bytes. A string
// built from a C literal would end at the first zero.
std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every case must exit 0, print exactly the pinned values one per line, and leave stderr empty.
// The nine significant digits are enough to tell any two floats apart, so a one-ulp change in a
// draw fails the test. The count-0 case checks that asking for nothing still succeeds and prints
// nothing.
TEST(LabDist, PrintsEachDistributionsValues) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"unit", "--seed", "1", "--count", "4"}, "0.00125125889\n0.563585341\n0.193304241\n0.808740497\n"},
      {{"int", "-3", "3", "--seed", "7", "--count", "6"}, "2\n3\n1\n2\n-1\n3\n"},
      // Lower, upper, upper, lower half. The first pair lands in the upper half
      // when the comparison is made in doubles instead of floats.
      {{"triangular", "--seed", "59417", "--count", "4", "-90", "90"},
       "-6.97103882\n7.93786621\n27.5188446\n-4.73799896\n"},
      // Reflected, kept, reflected, reflected, reflected.
      {{"falling", "0.01", "0.75", "--seed", "45", "--count", "5"},
       "0.0127551267\n0.143831\n0.193086043\n0.0356775895\n0.386560559\n"},
      // Rounding away from zero on both sides of it.
      {{"fallingint", "-10", "10", "--seed", "3", "--count", "8"}, "-10\n-4\n-6\n-4\n3\n-7\n-9\n3\n"},
      // Equal bounds: lo itself, as a float.
      {{"triangular", "0.01", "0.01", "--seed", "1", "--count", "2"}, "0.00999999978\n0.00999999978\n"},
      {{"unit", "--seed", "1", "--count", "0"}, ""},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Lab("dist", c.args);
    // The failure message carries both the arguments and stderr, so a failing case names itself
    // and shows why the program refused it.
    EXPECT_EQ(r.exitCode, 0) << Shown(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << Shown(c.args);
    EXPECT_EQ(r.err, "") << Shown(c.args);
  }
}

// For each case, stdout must be the raw map with one byte per cell: size 2 gives 4 bytes and size
// 4 gives 16. Stderr must be exactly the one percentage line. The second case gives its options in
// a different order and must still be accepted.
TEST(LabNoise, PrintsTheMapAndItsPercentage) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    const char* err;
  } cases[] = {
      {{"--seed", "1", "--size", "2", "--coverage", "1", "--roughness", "1"}, Bytes({108, 0, 255, 145}), "75.000000\n"},
      // Coverage and roughness both away from 1: swapping them, or dropping
      // either, changes the map.
      {{"--roughness", "0.5", "--coverage", "0.6", "--size", "4", "--seed", "2026"},
       Bytes({0, 0, 0, 91, 0, 0, 0, 0, 199, 177, 128, 0, 204, 126, 94, 255}),
       "50.000000\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Lab("noise", c.args);
    EXPECT_EQ(r.exitCode, 0) << Shown(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << Shown(c.args);
    EXPECT_EQ(r.err, c.err) << Shown(c.args);
  }
}

// Two runs with the same arguments must give identical map bytes and identical stderr. A size of
// 1024 must give 1024 * 1024 bytes.
TEST(LabNoise, SameSeedSameBytesAlsoAsPgm) {
  const std::vector<std::string> args = {"--seed", "31337", "--size", "1024", "--coverage", "0.55", "--roughness", "0.8"};
  const ProgramResult first = Lab("noise", args);
  const ProgramResult second = Lab("noise", args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.out.size(), 1024u * 1024u);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(second.err, first.err);
  // Stderr must hold exactly one line, the same percentage line the small cases pin.
  EXPECT_EQ(std::count(first.err.begin(), first.err.end(), '\n'), 1) << first.err;

  std::vector<std::string> other = args;
  // other[1] is the value after "--seed", so only the seed differs from the first run.
  other[1] = "31338";
  EXPECT_NE(Lab("noise", other).out, first.out);

  std::vector<std::string> pgm = args;
  pgm.push_back("--pgm");
  const ProgramResult image = Lab("noise", pgm);
  EXPECT_EQ(image.exitCode, 0) << image.err;
  // With --pgm, stdout is the binary greyscale PGM header followed by the same map bytes,
  // unchanged. The header is "P5", then the width and height, then the maximum value 255, each
  // ending in a newline.
  EXPECT_EQ(image.out, "P5\n1024 1024\n255\n" + first.out);
  EXPECT_EQ(image.err, first.err);
}

// Each bad request must exit 2, print nothing on stdout and write exactly one line to stderr. In
// these tests the accepted noise sizes are 2, 4 and 1024, while 1, 6, 2048 and the hex form "0x10"
// are refused. Coverage 0 and 1.5 are refused, while 1 and 0.6 are accepted. A seed one below the
// signed 32-bit range is refused.
TEST(LabGenerators, BadArgumentsGiveOneLineAndExitCode2) {
  const struct {
    const char* command;
    std::vector<std::string> args;
  } cases[] = {
      {"dist", {}},
      {"dist", {"--seed", "1", "--count", "1"}},
      {"dist", {"normal", "--seed", "1", "--count", "1"}},
      {"dist", {"unit", "--seed", "1"}},
      {"dist", {"unit", "--seed", "x", "--count", "1"}},
      {"dist", {"unit", "--seed", "1", "--count", "-1"}},
      {"dist", {"unit", "0", "1", "--seed", "1", "--count", "1"}},
      {"dist", {"int", "1", "--seed", "1", "--count", "1"}},
      {"dist", {"int", "1", "2", "3", "--seed", "1", "--count", "1"}},
      {"dist", {"int", "1", "2.5", "--seed", "1", "--count", "1"}},
      {"dist", {"int", "1", "2147483648", "--seed", "1", "--count", "1"}},
      {"dist", {"triangular", "0", "x", "--seed", "1", "--count", "1"}},
      {"dist", {"triangular", "0", "", "--seed", "1", "--count", "1"}},
      {"dist", {"falling", "0", "nan", "--seed", "1", "--count", "1"}},
      {"dist", {"falling", "-inf", "0", "--seed", "1", "--count", "1"}},
      {"dist", {"falling", "0", "1e39", "--seed", "1", "--count", "1"}},  // beyond a float
      // Through floats, bounds beyond 2^24 are inexact and may round past INT_MAX.
      {"dist", {"fallingint", "0", "2147483647", "--seed", "1", "--count", "1"}},
      {"dist", {"unit", "--seed", "1", "--count", "1", "--bogus"}},
      {"noise", {}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "1"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "1", "--roughness"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "1", "--roughness", "1", "extra"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "1", "--roughness", "1", "--pgm", "--pgm"}},
      {"noise", {"--seed", "-2147483649", "--size", "4", "--coverage", "1", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "1", "--coverage", "1", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "6", "--coverage", "1", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "2048", "--coverage", "1", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "0x10", "--coverage", "1", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "0", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "1.5", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "nan", "--roughness", "1"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "1", "--roughness", "inf"}},
      {"noise", {"--seed", "1", "--size", "4", "--coverage", "1", "--roughness", "1x"}},
  };
  for (const auto& c : cases) {
    // The command is part of the label because the cases mix dist and noise.
    const std::string shown = std::string(c.command) + Shown(c.args);
    const ProgramResult r = Lab(c.command, c.args);
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    // Counting newlines, rather than comparing the text, leaves the wording free. It still rejects
    // silence and a usage text of several lines.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << ": " << r.err;
  }
}

}  // namespace
