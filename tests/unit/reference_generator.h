#pragma once
#include <cstdint>

// A model of the program's generator for tests that count draws: the k-th draw
// (from 0) after seeding with `seed`. random_test checks it against the C
// library's well-known sequence.
inline int ReferenceDraw(std::uint32_t seed, int k) {
  std::uint32_t state = seed;
  int draw = 0;
  for (int i = 0; i <= k; ++i) {
    state = state * 214013u + 2531011u;
    draw = static_cast<int>((state >> 16) & 0x7FFF);
  }
  return draw;
}
