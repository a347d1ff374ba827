#pragma once

// A colour with alpha, four 32-bit floats nominally 0..1. Cleared is all zero.
struct ColorRGBA {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  void Clear() { r = g = b = a = 0.0f; }
  void Set(float nr, float ng, float nb, float na) {
    r = nr;
    g = ng;
    b = nb;
    a = na;
  }
};
