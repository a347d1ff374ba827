#include "common/noise_map.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "common/random_generator.h"

namespace {

constexpr int kStride = kNoiseMaxSize + 1;
constexpr float kUnitPerDraw = 3.0518509e-5f;  // 1 / 32767

// 4.2 MB; static so that a map costs no allocation.
float g_noiseGrid[kStride * kStride];

float* Row(int r) { return g_noiseGrid + r * kStride; }

bool ValidSize(int n) { return n >= 2 && n <= kNoiseMaxSize && (n & (n - 1)) == 0; }

// Running range of the displaced values. A new value is tested against max only
// when it is not a new minimum, so the first displaced value never counts as
// the maximum.
struct Range {
  float min = FLT_MAX;
  float max = -FLT_MAX;
  void Note(float v) {
    if (v < min) {
      min = v;
    } else if (v > max) {
      max = v;
    }
  }
};

// Uniform in [−amplitude, +amplitude] from one draw.
float Displacement(float amplitude, int draw) {
  return -amplitude + static_cast<float>(draw) * (amplitude - (-amplitude)) * kUnitPerDraw;
}

// Every row a step computes holds n / step displaced cells, one draw each;
// they are drawn for the whole row at once.
int g_rowDraws[kNoiseMaxSize / 2];

// At the start of a level with step L exactly the cells whose row and column
// are both multiples of L are computed, so the loops below visit exactly the
// cells not computed yet, in row order and within a row in column order.

// The centres of the squares: rows and columns at odd multiples of `half`.
void DiamondStep(int n, int step, int half, float amplitude, Range& range) {
  const float x = amplitude * 1.414f;
  for (int r = half; r <= n; r += step) {
    const float* above = Row(r - half);
    float* row = Row(r);
    const float* below = Row(r + half);
    RandomDrawBlock(g_rowDraws, n / step);
    const int* draw = g_rowDraws;
    for (int k = half; k <= n; k += step) {
      const float avg = (above[k - half] + below[k - half] + above[k + half] + below[k + half]) * 0.25f;
      row[k] = avg + Displacement(x, *draw++);
      range.Note(row[k]);
    }
  }
}

// The edge midpoints: cells with exactly one of row and column at an odd
// multiple of `half`, each the mean of its four neighbours at distance `half`
// (up, down, left, right, added in that order) plus a displacement. Rows are
// completed in increasing order, so row 0 and column 0 are final before the
// last row and the last column copy them.
void SquareStep(int n, int step, int half, float amplitude, Range& range) {
  for (int r = 0; r < n; r += half) {
    float* row = Row(r);
    // Only indices below 0 wrap: up from row 0 and left from column 0.
    const float* above = Row(r == 0 ? n - half : r - half);
    const float* below = Row(r + half);
    RandomDrawBlock(g_rowDraws, n / step);
    const int* draw = g_rowDraws;
    const bool gridRow = r % step == 0;
    int k = half;
    if (!gridRow) {
      row[0] = (above[0] + below[0] + row[n - half] + row[half]) / 4.0f + Displacement(amplitude, *draw++);
      range.Note(row[0]);
      k = step;
    }
    for (; k < n; k += step) {
      row[k] = (above[k] + below[k] + row[k - half] + row[k + half]) / 4.0f + Displacement(amplitude, *draw++);
      range.Note(row[k]);
    }
    if (!gridRow) row[n] = row[0];
  }
  // The last row: its new cells copy row 0.
  float* last = Row(n);
  const float* top = Row(0);
  for (int k = half; k < n; k += step) last[k] = top[k];
}

// The mapping runs four pixels at a time: lane by lane the same single-precision
// operations as one pixel at a time, so the bytes are the same, with the
// per-pixel division (most of the mapping's cost) shared four ways.
typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

// One output row: t = (g − min) / range, s = (t − 1 + c) / c clamped to [0, 1]
// (a NaN ends at 0), byte = s × 255 truncated. Answers the bytes that are not 0.
int MapRow(const float* grid, unsigned char* out, int n, float min, float inv, float c) {
  int count = 0;
  int j = 0;
  Int4 nonZero = {0, 0, 0, 0};
  const Float4 one = {1.0f, 1.0f, 1.0f, 1.0f};
  for (; j + 4 <= n; j += 4) {
    Float4 g;
    std::memcpy(&g, grid + j, sizeof g);
    const Float4 t = (g - min) * inv;
    Float4 s = (t - 1.0f + c) / c;
    s = reinterpret_cast<Float4>(reinterpret_cast<Int4>(s) & (s > 0.0f));
    const Int4 below = s < 1.0f;
    s = reinterpret_cast<Float4>((reinterpret_cast<Int4>(s) & below) | (reinterpret_cast<Int4>(one) & ~below));
    const Int4 bytes = __builtin_convertvector(s * 255.0f, Int4);
    for (int q = 0; q < 4; ++q) out[j + q] = static_cast<unsigned char>(bytes[q]);
    nonZero -= bytes != 0;
  }
  for (int q = 0; q < 4; ++q) count += nonZero[q];
  for (; j < n; ++j) {
    const float t = (grid[j] - min) * inv;
    float s = (t - 1.0f + c) / c;
    s = s > 0.0f ? s : 0.0f;
    s = s < 1.0f ? s : 1.0f;
    const int byte = static_cast<int>(s * 255.0f);
    out[j] = static_cast<unsigned char>(byte);
    count += byte != 0;
  }
  return count;
}

}  // namespace

float GenerateNoiseMap(unsigned char* out, const NoiseParams& params) {
  const int n = params.size;
  if (!ValidSize(n)) return -1.0f;

  const float corner = static_cast<float>(RandomDraw() % 256);
  Row(0)[0] = corner;
  Row(n)[0] = corner;
  Row(n)[n] = corner;
  Row(0)[n] = corner;

  float amplitude = static_cast<float>(n) * 0.5f;
  const float shrink = std::pow(2.0f, -params.roughness);
  Range range;
  for (int step = n; step > 1; step /= 2) {
    const int half = step / 2;
    DiamondStep(n, step, half, amplitude, range);
    SquareStep(n, step, half, amplitude, range);
    amplitude *= shrink;
  }

  // Every displaced value after the first was a new minimum, so max was never
  // raised; the first one, the centre cell, is then the largest.
  if (range.max < range.min) range.max = Row(n / 2)[n / 2];

  float span = range.max - range.min;
  if (span == 0.0f) span = 1.0f;
  const float inv = 1.0f / span;
  int count = 0;
  for (int i = 0; i < n; ++i) count += MapRow(Row(i), out + i * n, n, range.min, inv, params.coverage);
  return static_cast<float>(count) / static_cast<float>(n * n) * 100.0f;
}

float NoiseGridCell(int row, int column) {
  if (row < 0 || row > kNoiseMaxSize || column < 0 || column > kNoiseMaxSize) return 0.0f;
  return Row(row)[column];
}
