// Noise map benchmark: the median time of a 1024 × 1024 map over 20 runs, and in
// the same run the median time of the floor any implementation must pay — one
// draw from the generator per pixel and one byte written for each — and their
// ratio.
//
//   build/bin/noise_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/noise_map.h"
#include "common/random_generator.h"

namespace {

constexpr int kSize = 1024;
constexpr int kPixels = kSize * kSize;
constexpr int kRuns = 20;

unsigned char g_map[kPixels];
unsigned char g_floor[kPixels];

// Tells the compiler the buffer's contents are used, so the stores stay.
void KeepBytes(const unsigned char* bytes) { asm volatile("" : : "r"(bytes) : "memory"); }

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double TimeMap() {
  NoiseParams params;
  params.size = kSize;
  params.coverage = 0.55f;
  params.roughness = 0.8f;
  SeedRandom(12345);
  const auto start = std::chrono::steady_clock::now();
  GenerateNoiseMap(g_map, params);
  KeepBytes(g_map);
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

double TimeFloor() {
  SeedRandom(12345);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPixels; ++i) g_floor[i] = static_cast<unsigned char>(RandomDraw());
  KeepBytes(g_floor);
  return Milliseconds(std::chrono::steady_clock::now() - start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2] + v[(v.size() - 1) / 2]) * 0.5;
}

}  // namespace

int main() {
  // One untimed run of each touches every page of the grid and the buffers.
  TimeMap();
  TimeFloor();
  std::vector<double> map, floor;
  for (int i = 0; i < kRuns; ++i) {  // interleaved, so both see the same machine
    map.push_back(TimeMap());
    floor.push_back(TimeFloor());
  }
  unsigned checksum = 0;
  for (int i = 0; i < kPixels; ++i) checksum = checksum * 31u + g_map[i] + g_floor[i];

  const double mapMs = Median(map), floorMs = Median(floor);
  std::printf("noise map %dx%d                      median %7.3f ms over %d runs\n", kSize, kSize, mapMs, kRuns);
  std::printf("floor: %d draws, one byte each      median %7.3f ms over %d runs\n", kPixels, floorMs, kRuns);
  std::printf("ratio map / floor                        %7.2f\n", mapMs / floorMs);
  std::printf("(checksum %08x)\n", checksum);
  return 0;
}
