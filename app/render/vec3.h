#pragma once

// Three 32-bit floats, a position, direction or colour. A plain value type:
// copied freely, and an aggregate, so Vec3{1, 2, 3} works.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  void Clear() { x = y = z = 0.0f; }
  void Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
  }
  void Add(const Vec3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
  }
  void Subtract(const Vec3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
  }
  void Scale(float s) {
    x *= s;
    y *= s;
    z *= s;
  }
  float Length() const;
  // Multiplies each component by 1 / length. A zero vector stays zero instead of
  // turning into NaNs.
  void Normalize();
  void CopyTo(float out[3]) const {
    out[0] = x;
    out[1] = y;
    out[2] = z;
  }
  void CopyFrom(const float in[3]) {
    x = in[0];
    y = in[1];
    z = in[2];
  }
  // "( 1.00,  2.00,  3.00)" for description texts. The text lives in one static
  // buffer that the next call overwrites; main thread only.
  const char* Format() const;
};

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
