/*
 * Out-of-line Vec3 members: the length through sqrt, normalising in place except for a zero
 * vector, and formatting into one static buffer.
 */
#include "app/render/vec3.h"

#include <cmath>
#include <cstdio>

float Vec3::Length() const { return std::sqrt(x * x + y * y + z * z); }

void Vec3::Normalize() {
  const float length = Length();
  if (length == 0.0f) return;
  Scale(1.0f / length);
}

const char* Vec3::Format() const {
  static char text[128];
  std::snprintf(text, sizeof text, "(%5.2f, %5.2f, %5.2f)", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(z));
  return text;
}
