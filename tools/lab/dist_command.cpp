/*
 * Prints a stream of seeded random values from one named distribution, one value per line.
 * RunDistCommand parses the options, finds the entry of kDistributions whose name is the first
 * positional word, has ReadBounds read that entry's bounds, seeds the generator and then calls the
 * entry's drawAndPrint once per requested value. Each table entry ties a name to its kind of
 * bounds, the range allowed for whole bounds and the function that draws and prints.
 */
#include "tools/lab/dist_command.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/render/random.h"
#include "tools/lab/lab_arguments.h"

namespace {

// Whether a distribution takes no bounds, two integers or two floats; this decides both how many
// words are wanted and how they are parsed.
enum class BoundKind { kNone, kWhole, kReal };

struct Bounds {
  int loWhole = 0, hiWhole = 0;
  float loReal = 0.0f, hiReal = 0.0f;
};

int PrintReal(float value) { return std::printf("%.9g\n", static_cast<double>(value)); }
int PrintWhole(int value) { return std::printf("%d\n", value); }

struct Distribution {
  const char* name;
  BoundKind bounds;
  long long wholeMin, wholeMax;  // the range of whole bounds
  // Draws one value and prints it; answers printf's result.
  int (*drawAndPrint)(const Bounds& b);
};

// fallingint goes through RandomFalling in floats: beyond 2^24 its bounds are
// no longer exact, and near the int limits the rounded result would overflow.
constexpr long long kExactInFloat = 16777216;

// Lookup is by exact name, and the search does not stop at the first match, so with a duplicate
// name the later entry would be the one used.
const Distribution kDistributions[] = {
    {"unit", BoundKind::kNone, 0, 0, [](const Bounds&) { return PrintReal(RandomUnit()); }},
    {"int", BoundKind::kWhole, INT32_MIN, INT32_MAX,
     [](const Bounds& b) { return PrintWhole(RandomInt(b.loWhole, b.hiWhole)); }},
    {"triangular", BoundKind::kReal, 0, 0,
     [](const Bounds& b) { return PrintReal(RandomTriangular(b.loReal, b.hiReal)); }},
    {"falling", BoundKind::kReal, 0, 0,
     [](const Bounds& b) { return PrintReal(RandomFalling(b.loReal, b.hiReal)); }},
    {"fallingint", BoundKind::kWhole, -kExactInFloat, kExactInFloat,
     [](const Bounds& b) { return PrintWhole(RandomFallingInt(b.loWhole, b.hiWhole)); }},
};

const char kUsage[] =
    "usage: skyloom-lab dist unit|int|triangular|falling|fallingint --seed S --count N [LO HI]";

// Reads LO and HI from the words after the name.
bool ReadBounds(const LabArguments& args, const Distribution& d, Bounds* b) {
  const auto& words = args.Positional();
  // The distribution's name is itself the first positional word, so a bounded distribution wants
  // three words: "int 1 6" passes, while "int 1" gets the two-bounds message.
  const size_t wanted = d.bounds == BoundKind::kNone ? 1 : 3;
  if (words.size() > wanted) {
    args.Fail("unexpected argument", words[wanted]);
    return false;
  }
  if (words.size() < wanted) {
    char message[96];
    std::snprintf(message, sizeof message, "%s wants two bounds, LO HI", d.name);
    args.Fail(message);
    return false;
  }
  // Whole bounds are range-checked against the entry's limits before being narrowed to int, so the
  // casts below stay in range; fallingint's limit of plus or minus 2^24 keeps them exact as
  // floats.
  if (d.bounds == BoundKind::kWhole) {
    long long lo = 0, hi = 0;
    if (!args.WholeWord("LO", words[1], d.wholeMin, d.wholeMax, &lo) ||
        !args.WholeWord("HI", words[2], d.wholeMin, d.wholeMax, &hi)) {
      return false;
    }
    b->loWhole = static_cast<int>(lo);
    b->hiWhole = static_cast<int>(hi);
  } else if (d.bounds == BoundKind::kReal) {
    if (!args.RealWord("LO", words[1], &b->loReal) || !args.RealWord("HI", words[2], &b->hiReal)) return false;
  }
  return true;
}

}  // namespace

int RunDistCommand(int argc, char** argv) {
  LabArguments args("dist", kUsage, {{"--seed", true}, {"--count", true}});
  if (!args.Parse(argc, argv)) return kLabUsageError;
  if (args.Positional().empty()) return args.Usage();

  const char* name = args.Positional()[0];
  const Distribution* d = nullptr;
  for (const Distribution& candidate : kDistributions) {
    if (std::strcmp(candidate.name, name) == 0) d = &candidate;
  }
  if (d == nullptr) return args.Fail("unknown distribution", name);

  Bounds bounds;
  std::uint32_t seed = 0;
  long long count = 0;
  // The count may be anything from 0 to INT32_MAX; with 0 nothing is drawn, but output is still
  // finished as usual.
  if (!ReadBounds(args, *d, &bounds) || !args.Seed(&seed) || !args.Whole("--count", 0, INT32_MAX, &count)) {
    return kLabUsageError;
  }

  SeedRandom(seed);
  for (long long i = 0; i < count; ++i) {
    // A negative printf result means writing failed, so the loop stops instead of drawing the
    // remaining values.
    if (d->drawAndPrint(bounds) < 0) break;
  }
  return FinishOutput("dist");
}
