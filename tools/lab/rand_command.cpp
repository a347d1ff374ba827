/*
 * Parses --seed and --count, seeds the shared generator and prints that many draws, one per line.
 * It stops early when a print fails and leaves the exit code to FinishOutput.
 */
#include "tools/lab/rand_command.h"

#include <cstdint>
#include <cstdio>

#include "common/random_generator.h"
#include "tools/lab/lab_arguments.h"

int RunRandCommand(int argc, char** argv) {
  LabArguments args("rand", "usage: skyloom-lab rand --seed S --count N", {{"--seed", true}, {"--count", true}});
  if (!args.Parse(argc, argv)) return kLabUsageError;
  if (!args.Positional().empty()) return args.Fail("unexpected argument", args.Positional()[0]);
  std::uint32_t seed = 0;
  long long count = 0;
  // Counts run from 0 to INT32_MAX; a count of 0 seeds the generator but prints nothing.
  if (!args.Seed(&seed) || !args.Whole("--count", 0, INT32_MAX, &count)) return kLabUsageError;

  SeedRandom(seed);
  for (long long i = 0; i < count; ++i) {
    if (std::printf("%d\n", RandomDraw()) < 0) break;
  }
  return FinishOutput("rand");
}
