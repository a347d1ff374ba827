// The procedural texture generator. The small maps below were computed with an
// independent model of the algorithm; each differs from what the generator
// would give with the diamond step's wider amplitude dropped, with the square
// step using it too, with min and max tested independently, with the corners
// counted in the range, or with the amplitude shrunk before the first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/noise_map.h"
#include "common/random_generator.h"
#include "tests/unit/reference_generator.h"

namespace {

struct Map {
  std::vector<unsigned char> bytes;
  float percentage;
};

Map Generate(std::uint32_t seed, int size, float coverage, float roughness) {
  SeedRandom(seed);
  Map m{std::vector<unsigned char>(static_cast<size_t>(size) * size), 0.0f};
  NoiseParams p;
  p.size = size;
  p.coverage = coverage;
  p.roughness = roughness;
  m.percentage = GenerateNoiseMap(m.bytes.data(), p);
  return m;
}

TEST(NoiseMap, PinnedSmallMaps) {
  const struct {
    const char* what;
    std::uint32_t seed;
    int size;
    float coverage, roughness;
    std::vector<unsigned char> bytes;
    float percentage;
  } cases[] = {
      {"N = 2", 1, 2, 1.0f, 1.0f, {108, 0, 255, 145}, 75.0f},
      // Every displaced value is below the ones before, so max is never raised;
      // the centre cell, the first and largest, is taken as max.
      {"N = 2, falling values", 2, 2, 1.0f, 1.0f, {0, 213, 0, 254}, 50.0f},
      {"N = 4, H = 1", 109, 4, 1.0f, 1.0f,
       {47, 22, 0, 38, 138, 163, 34, 98, 27, 254, 255, 19, 54, 175, 64, 27}, 93.75f},
      {"N = 4, H = 0", 32, 4, 1.0f, 0.0f,
       {162, 99, 88, 215, 0, 119, 254, 54, 236, 227, 255, 42, 68, 98, 93, 25}, 93.75f},
      {"N = 8, coverage 0.55",
       346,
       8,
       0.55f,
       1.0f,
       {28, 0,  0,  0,   0,   0,   0,   0,   29, 0,   6,   0,   24,  0,   8,   135, 50,  0,   0,   0,   19, 103,
        241, 254, 91, 0,  0,   49,  74,  89,  245, 187, 0,  0,   92,  220, 255, 165, 148, 0,   0,   42,  65, 147,
        220, 175, 0,  0,   73, 0,   0,   0,   0,   0,   0,  0,   0,   72,  0,   0,   15,  0,   0,   0},
       46.875f},
      {"N = 8, H = 2",
       10,
       8,
       1.0f,
       2.0f,
       {255, 173, 118, 79,  0,   98,  67,  157, 192, 179, 153, 127, 137, 137, 163, 185, 157, 179, 176, 192, 235, 209,
        211, 183, 201, 179, 227, 251, 233, 200, 200, 207, 224, 206, 255, 246, 255, 204, 127, 165, 172, 161, 177, 205,
        205, 165, 138, 127, 161, 141, 123, 126, 176, 149, 95,  152, 194, 160, 102, 86,  88,  115, 95,  147},
       98.4375f},
  };
  for (const auto& c : cases) {
    const Map m = Generate(c.seed, c.size, c.coverage, c.roughness);
    EXPECT_EQ(m.bytes, c.bytes) << c.what;
    EXPECT_EQ(m.percentage, c.percentage) << c.what;
  }
}

TEST(NoiseMap, OneDrawForTheCornersAndOnePerDisplacedCell) {
  for (int size : {2, 4, 16, 256, 1024}) {
    Generate(99, size, 1.0f, 0.8f);
    // (N + 1)² cells: 4 corners, 2 (N − 1) copies, N² − 1 displaced.
    EXPECT_EQ(RandomDraw(), ReferenceDraw(99, size * size)) << "N = " << size;
  }
}

TEST(NoiseMap, SameSeedSameMap) {
  const Map a = Generate(31337, 256, 0.7f, 0.9f);
  const Map b = Generate(31337, 256, 0.7f, 0.9f);
  EXPECT_EQ(a.bytes, b.bytes);
  EXPECT_EQ(a.percentage, b.percentage);
  EXPECT_NE(a.bytes, Generate(31338, 256, 0.7f, 0.9f).bytes);
}

TEST(NoiseMap, GridWrapsSeamlessly) {
  constexpr int n = 64;
  Generate(5, n, 1.0f, 1.0f);
  for (int i = 0; i <= n; ++i) {
    EXPECT_EQ(NoiseGridCell(n, i), NoiseGridCell(0, i)) << "column " << i;
    EXPECT_EQ(NoiseGridCell(i, n), NoiseGridCell(i, 0)) << "row " << i;
  }
}

TEST(NoiseMap, CoverageCutsTheLowerPartOfTheRange) {
  const Map full = Generate(8, 128, 1.0f, 1.0f);
  const Map clouds = Generate(8, 128, 0.55f, 1.0f);
  // With coverage 1 the byte is t × 255; with 0.55, (t − 0.45) / 0.55 × 255.
  for (size_t i = 0; i < full.bytes.size(); ++i) {
    if (full.bytes[i] <= 113) {
      ASSERT_EQ(clouds.bytes[i], 0) << i;
    } else if (full.bytes[i] >= 117) {
      ASSERT_GT(clouds.bytes[i], 0) << i;
    }
  }
  for (const Map* m : {&full, &clouds}) {
    const auto nonZero = std::count_if(m->bytes.begin(), m->bytes.end(), [](unsigned char b) { return b != 0; });
    EXPECT_FLOAT_EQ(m->percentage, 100.0f * static_cast<float>(nonZero) / static_cast<float>(m->bytes.size()));
  }
  // The lowest displaced value maps to 0, the highest to the top.
  EXPECT_LT(full.percentage, 100.0f);
  EXPECT_GE(*std::max_element(full.bytes.begin(), full.bytes.end()), 254);
  EXPECT_LT(clouds.percentage, full.percentage);
}

TEST(NoiseMap, RefusesSizesTheGridCannotHold) {
  for (int size : {-4, 0, 1, 3, 6, 1000, 2048}) {
    unsigned char canary[64];
    std::memset(canary, 0xAB, sizeof canary);
    SeedRandom(17);
    NoiseParams p;
    p.size = size;
    EXPECT_EQ(GenerateNoiseMap(canary, p), -1.0f) << size;
    EXPECT_EQ(std::count(canary, canary + 64, 0xAB), 64) << size << ": wrote into the buffer";
    EXPECT_EQ(RandomDraw(), ReferenceDraw(17, 0)) << size << ": drew from the generator";
  }
}

}  // namespace
