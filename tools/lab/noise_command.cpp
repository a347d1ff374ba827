/*
 * Implements the noise command. It parses and range-checks the options, seeds the shared
 * generator, fills a size × size byte map with GenerateNoiseMap, and writes the map to stdout in
 * binary mode, with a PGM header first when --pgm is given. The percentage goes to stderr only
 * after stdout has flushed, so a failed write gives exit code 1 and no number.
 */
#include "tools/lab/noise_command.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/noise_map.h"
#include "common/random_generator.h"
#include "platform/binary_output.h"
#include "tools/lab/lab_arguments.h"

int RunNoiseCommand(int argc, char** argv) {
  LabArguments args("noise", "usage: skyloom-lab noise --seed S --size N --coverage C --roughness H [--pgm]",
                    {{"--seed", true}, {"--size", true}, {"--coverage", true}, {"--roughness", true}, {"--pgm", false}});
  if (!args.Parse(argc, argv)) return kLabUsageError;
  if (!args.Positional().empty()) return args.Fail("unexpected argument", args.Positional()[0]);

  std::uint32_t seed = 0;
  long long size = 0;
  NoiseParams params;
  // The readers short-circuit: the first missing or bad option prints its reason, and the rest are
  // not checked.
  if (!args.Seed(&seed) || !args.Whole("--size", 2, kNoiseMaxSize, &size) ||
      !args.Real("--coverage", &params.coverage) || !args.Real("--roughness", &params.roughness)) {
    return kLabUsageError;
  }
  // size & (size - 1) clears the lowest set bit: 64 & 63 = 0 passes, while 96 & 95 = 64 fails.
  if ((size & (size - 1)) != 0) return args.Fail("--size wants a power of two, not", std::to_string(size).c_str());
  // Coverage is the kept part of the value range; at 0 the mapping would divide
  // by zero.
  if (!(params.coverage > 0.0f && params.coverage <= 1.0f)) {
    return args.Fail("--coverage wants a fraction above 0 and at most 1");
  }
  params.size = static_cast<int>(size);
  // Wrapping and unbounded are fixed here; only size, coverage and roughness come from the command
  // line.
  params.wrap = true;
  params.bounded = false;

  // The size is at most kNoiseMaxSize, and size × size is computed in long long before the cast.
  std::vector<unsigned char> map(static_cast<size_t>(size * size));
  // Seeding just before generation makes the map depend only on S and the parameters.
  SeedRandom(seed);
  const float percentage = GenerateNoiseMap(map.data(), params);

  // Binary mode is set before any output, the PGM header included, so no byte is translated as a
  // newline.
  platform::UseBinaryStandardOutput();
  if (args.Has("--pgm")) std::printf("P5\n%d %d\n255\n", params.size, params.size);
  std::fwrite(map.data(), 1, map.size(), stdout);
  const int written = FinishOutput("noise");
  if (written == 0) std::fprintf(stderr, "%.6f\n", static_cast<double>(percentage));
  return written;
}
