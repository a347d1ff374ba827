#pragma once

// The procedural texture generator: a grey-scale diamond-square fractal on a
// grid that wraps at its edges, so the map tiles seamlessly in both directions,
// followed by a contrast mapping that keeps the top `coverage` part of the
// value range and turns the rest into zero.
//
// Not reentrant: the grid is one static buffer. Only the background worker
// calls it, and it draws from the calling thread's generator: one draw for the
// corners plus one per displaced cell, N² draws in all, so a seed and the
// parameters fix the map.

struct NoiseParams {
  int size = 0;            // edge N of the map, a power of two from 2 to kNoiseMaxSize
  float coverage = 1.0f;   // (0, 1]: 1 keeps the whole range, less cuts the lower part to 0
  float roughness = 0.0f;  // H: the amplitude shrinks by 2^−H per level (higher is smoother)
  bool wrap = true;        // every caller wraps; the generator always does
  bool bounded = false;    // unused: every caller leaves it false
};

inline constexpr int kNoiseMaxSize = 1024;

// Writes N rows of N bytes, row 0 first, to `out` (at least N × N bytes) and
// answers the percentage (0..100) of bytes that are not 0. A size that is not a
// power of two from 2 to kNoiseMaxSize writes nothing, draws nothing and
// answers −1.
float GenerateNoiseMap(unsigned char* out, const NoiseParams& params);

// A cell of the grid the last map was made from, 0 <= row, column <= N (0
// outside the grid). Row N and column N are the wrapped copies of row 0 and
// column 0 that are not output.
float NoiseGridCell(int row, int column);
