/*
 * Keeps one state word per thread and steps it with the rand() formula. RandomDrawBlock works on a
 * local copy and stores it back, continuing the same sequence.
 */
#include "common/random_generator.h"

namespace {

thread_local std::uint32_t t_randomState = 1;

}  // namespace

void SeedRandom(std::uint32_t seed) { t_randomState = seed; }

namespace {

inline int Step(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  // Answers bits 16..30 of the new state: from state 1, 1 × 214013 + 2531011 = 2745024, and
  // 2745024 >> 16 = 41.
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace

int RandomDraw() { return Step(t_randomState); }

void RandomDrawBlock(int* out, int count) {
  std::uint32_t state = t_randomState;
  for (int i = 0; i < count; ++i) out[i] = Step(state);
  t_randomState = state;
}
