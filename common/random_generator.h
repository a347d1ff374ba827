#pragma once
#include <cstdint>

// The program's random source: a linear congruential generator compatible with
// the C library's rand() (state × 214013 + 2531011, answer bits 16..30). Every
// thread has its own state word, 1 until the thread seeds it, so the main thread
// and the background worker draw independent, reproducible sequences.
//
// It lives here rather than beside the distributions in app/render because the
// noise map generator in this folder draws from it too.

inline constexpr int kRandomMax = 32767;

// Sets the calling thread's state word; other threads are not affected.
void SeedRandom(std::uint32_t seed);

// One draw from the calling thread's sequence, 0..kRandomMax.
int RandomDraw();

// The next `count` draws of the sequence, exactly as that many RandomDraw calls
// would give them; for loops that draw once per element.
void RandomDrawBlock(int* out, int count);
