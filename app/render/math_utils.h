#pragma once
#include "app/render/vec3.h"

// Clamps, roundings, angle conversions and the line-sphere test. Angles are in
// degrees throughout; all arithmetic is in 32-bit floats, with the constants
// below, so that results match bit for bit wherever they feed a scene.

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kThreeHalvesPi = 4.712389f;
// Degrees to radians where a conversion multiplies once; code that multiplies
// by kPi first uses kOneOver180 (0.0055555557) as the second factor.
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kOneOver180 = 0.0055555557f;
inline constexpr float kRadiansToDegrees = 57.295776f;

// Below 0 becomes 0, above 1 becomes 1.
void Clamp01(float& value);
// Below lo becomes lo, otherwise above hi becomes hi.
void ClampInt(int& value, int lo, int hi);
// The smallest power of two that is at least n (1 for n <= 1). Above 2^30 there
// is no such int; the answer stops at 2^30.
int NextPowerOfTwo(int n);
// Rounds half away from zero; anything within 0.00001 of zero gives 0.
int RoundNearest(float x);

struct Direction2D {
  float x;
  float y;
};

// (sin θ, −cos θ): 0° points to (0, −1), 90° to (1, 0).
Direction2D DirectionFromAngle(float degrees);
// The inverse of DirectionFromAngle, in [0, 360); a direction with |x| < 0.00001
// gives 0 when y <= 0 and 180 when y > 0.
float AngleFromDirection(float x, float y);
// (sin azimuth × cos elevation, sin elevation, cos elevation × cos azimuth).
Vec3 SphericalToVector(float elevationDegrees, float azimuthDegrees);

// True when the whole infinite line through `point` along `direction` meets the
// sphere, whichever side of the point the sphere lies on.
bool LineHitsSphere(const Vec3& point, const Vec3& direction, const Vec3& centre, float radius);

// The same direction as `degrees`, within one turn (-360, 360): an angle that
// keeps growing over a long run loses the precision a frame's small step needs.
float WithinOneTurn(float degrees);
