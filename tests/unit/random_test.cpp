// The per-thread generator and the distributions. Expected values come from an
// independent model of the generator and of each formula in 32-bit floats; the
// cases are chosen where evaluating in doubles, or making one draw more or
// less, would give a different answer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "app/render/random.h"
#include "tests/unit/reference_generator.h"

namespace {

TEST(RandomGenerator, FollowsTheCLibrarySequence) {
  const int seedOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  SeedRandom(1);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(RandomDraw(), seedOne[k]);
    EXPECT_EQ(ReferenceDraw(1, k), seedOne[k]);
  }
  SeedRandom(0xFFFFFFFFu);  // the state word wraps modulo 2^32
  for (int expected : {35, 29739, 3374, 11141, 31308}) EXPECT_EQ(RandomDraw(), expected);
}

TEST(RandomGenerator, EveryThreadHasItsOwnState) {
  SeedRandom(12345);
  EXPECT_EQ(RandomDraw(), 7584);
  int fresh = -1, seeded = -1;
  std::thread other([&] {
    fresh = RandomDraw();  // a new thread starts at state 1
    SeedRandom(12345);
    seeded = RandomDraw();
    for (int i = 0; i < 100; ++i) RandomDraw();
  });
  other.join();
  EXPECT_EQ(fresh, 41);
  EXPECT_EQ(seeded, 7584);
  EXPECT_EQ(RandomDraw(), 19164) << "the other thread's seeding and draws leave this thread's sequence alone";
}

TEST(RandomDistributions, ValuesAndDrawCounts) {
  struct Case {
    const char* what;
    std::uint32_t seed;
    std::function<std::vector<double>()> call;
    std::vector<double> expected;
    int draws;
  };
  auto one = [](double v) { return std::vector<double>{v}; };
  auto vec = [](void (*fill)(Vec3&)) {
    Vec3 v;
    fill(v);
    return std::vector<double>{v.x, v.y, v.z};
  };
  const Case cases[] = {
      {"RandomUnit", 2024, [&] { return one(RandomUnit()); }, {0.202887058f}, 1},
      {"RandomInt(90, 150)", 99, [&] { return one(RandomInt(90, 150)); }, {146}, 1},
      {"RandomInt(90, 150), hi itself", 2024, [&] { return one(RandomInt(90, 150)); }, {150}, 1},
      {"RandomInt(5, 5)", 2024, [&] { return one(RandomInt(5, 5)); }, {5}, 1},
      {"RandomInt over the whole int range", 7, [&] { return one(RandomInt(INT_MIN, INT_MAX)); }, {-2147483587.0}, 1},
      {"RandomTriangular, equal bounds", 2024, [&] { return one(RandomTriangular(0.01f, 0.01f)); }, {0.01f}, 0},
      // Compared in doubles, this draw pair would land in the other half (83.03).
      {"RandomTriangular(-90, 90)", 59417, [&] { return one(RandomTriangular(-90.0f, 90.0f)); }, {-6.97103882f}, 2},
      {"RandomTriangular(0.7, 1.75)", 2024, [&] { return one(RandomTriangular(0.7f, 1.75f)); }, {0.806515694f}, 2},
      {"RandomFalling, equal bounds", 2024, [&] { return one(RandomFalling(0.3f, 0.3f)); }, {0.3f}, 0},
      {"RandomFalling(-90, 90), kept", 45, [&] { return one(RandomFalling(-90.0f, 90.0f)); }, {-89.3298187f}, 2},
      {"RandomFalling, reflected", 45, [&] { return one(RandomFalling(0.01f, 0.75f)); }, {0.0127551267f}, 2},
      {"RandomFalling(1, 0)", 2024, [&] { return one(RandomFalling(1.0f, 0.0f)); }, {0.138615072f}, 2},
      {"RandomFallingInt(30, 150)", 2024, [&] { return one(RandomFallingInt(30, 150)); }, {54}, 2},
      {"RandomFallingInt, equal bounds", 2024, [&] { return one(RandomFallingInt(7, 7)); }, {7}, 0},
      {"RandomSign, even draw", 3, [&] { float v = 1.5f; RandomSign(v); return one(v); }, {-1.5}, 1},
      {"RandomSign, odd draw", 1, [&] { float v = 1.5f; RandomSign(v); return one(v); }, {1.5}, 1},
      {"RandomVec3", 5, [&] { return vec(RandomVec3); }, {0.00164799951f, 0.875667572f, 0.374004334f}, 3},
      {"RandomColorAtLeast(0.75), 15 tries", 1,
       [&] { return vec([](Vec3& v) { RandomColorAtLeast(v, 0.75f); }); },
       {0.955900729f, 0.92571795f, 0.539353609f}, 45},
      {"RandomColorBetween(0.08, 0.125), 332 tries", 1,
       [&] { return vec([](Vec3& v) { RandomColorBetween(v, 0.08f, 0.125f); }); },
       {0.0792870894f, 0.100985751f, 0.14322336f}, 996},
  };
  for (const Case& c : cases) {
    SeedRandom(c.seed);
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(RandomDraw(), ReferenceDraw(c.seed, c.draws)) << c.what << ": not " << c.draws << " draws";
  }
}

// Many values from a fixed seed: the shapes of the densities. Deterministic,
// with tolerances far wider than the sampling error.
struct Shape {
  double mean = 0;
  double middleHalf = 0;  // share of values in the middle half of [0, 1]
  double min = 1e9, max = -1e9;
};

Shape Sample(const std::function<float()>& draw) {
  constexpr int kCount = 100000;
  Shape s;
  for (int i = 0; i < kCount; ++i) {
    const double v = draw();
    s.mean += v / kCount;
    if (v >= 0.25 && v <= 0.75) s.middleHalf += 1.0 / kCount;
    if (v < s.min) s.min = v;
    if (v > s.max) s.max = v;
  }
  return s;
}

TEST(RandomDistributions, Shapes) {
  struct Case {
    const char* what;
    std::function<float()> draw;
    double mean, middleHalf;
  } cases[] = {
      {"RandomFalling(0, 1): densest at 0", [] { return RandomFalling(0.0f, 1.0f); }, 1.0 / 3, 0.5},
      // Given the other way round, the formula keeps the peak at the smaller bound.
      {"RandomFalling(1, 0): densest at 0", [] { return RandomFalling(1.0f, 0.0f); }, 1.0 / 3, 0.5},
      {"RandomTriangular(0, 1)", [] { return RandomTriangular(0.0f, 1.0f); }, 0.5, 0.75},
      // Reversed bounds keep the triangle; a V shape would put 0.25 in the middle.
      {"RandomTriangular(1, 0)", [] { return RandomTriangular(1.0f, 0.0f); }, 0.5, 0.75},
  };
  SeedRandom(777);
  for (const Case& c : cases) {
    const Shape s = Sample(c.draw);
    EXPECT_NEAR(s.mean, c.mean, 0.01) << c.what;
    EXPECT_NEAR(s.middleHalf, c.middleHalf, 0.01) << c.what;
    EXPECT_GE(s.min, 0.0) << c.what;
    EXPECT_LE(s.max, 1.0) << c.what;
  }
}

TEST(RandomDistributions, RandomIntCoversItsRangeInEitherOrder) {
  SeedRandom(4242);
  for (auto bounds : {std::pair{90, 150}, std::pair{150, 90}}) {
    std::vector<int> hits(61);
    for (int i = 0; i < 61 * 200; ++i) {
      const int v = RandomInt(bounds.first, bounds.second);
      ASSERT_TRUE(v >= 90 && v <= 150) << v;
      ++hits[v - 90];
    }
    for (int i = 0; i < 61; ++i) EXPECT_GT(hits[i], 0) << "never drew " << 90 + i;
  }
  // Bounds one apart the wrong way round: a division by zero in the plain formula.
  const int v = RandomInt(5, 4);
  EXPECT_TRUE(v == 4 || v == 5) << v;
}

}  // namespace
