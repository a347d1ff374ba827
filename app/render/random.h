#pragma once
#include "app/render/vec3.h"
#include "common/random_generator.h"

// Distributions over the calling thread's generator. Scenes are reproducible
// from a seed only while every function here makes exactly the draws noted, in
// that order, with its arithmetic in 32-bit floats.

// One draw × 3.0518509e-5: [0, 1] inclusive. 1 draw.
float RandomUnit();

// A value uniform in [lo, hi] from one draw: lo + draw × (hi − lo) / 32767, in
// 32-bit floats. The scene objects choose their random appearance with it.
float RandomUniform(float lo, float hi);

// lo + draw mod (hi − lo + 1): lo..hi inclusive. 1 draw, also when lo == hi.
// Reversed bounds give hi..lo, counted down from lo.
int RandomInt(int lo, int hi);

// Symmetric triangular density on [lo, hi], peak at the midpoint. 2 draws, or
// none when |hi − lo| < 0.00001 (the answer is then lo).
float RandomTriangular(float lo, float hi);

// Density falling linearly from its maximum at lo to zero at hi: mostly small
// values. 2 draws, or none when |hi − lo| < 0.00001 (the answer is then lo).
// Every caller passes lo < hi; given lo > hi, the formula still puts the peak at
// the smaller bound (hi), and that is kept so that seeds reproduce.
float RandomFalling(float lo, float hi);

// RoundNearest(RandomFalling(lo, hi)). 2 draws or none.
int RandomFallingInt(int lo, int hi);

// Negates the value when the draw is even. 1 draw.
void RandomSign(float& value);

// x, y, z each RandomUnit, in that order. 3 draws.
void RandomVec3(Vec3& out);
// A unit direction from x, y and z uniform in [−horizontal, horizontal],
// [−vertical, vertical] and [−horizontal, horizontal], drawn in that order; a
// smaller vertical range keeps directions near the horizontal plane.
Vec3 RandomFlattenedDirection(float horizontal, float vertical);

// Repeats RandomVec3 until the mean of the components is at least `min`
// (3 draws per try). `min` must not exceed 1, or no vector qualifies.
void RandomColorAtLeast(Vec3& out, float min);

// Repeats RandomVec3 until lo <= mean of the components <= hi (3 draws per try).
void RandomColorBetween(Vec3& out, float lo, float hi);
