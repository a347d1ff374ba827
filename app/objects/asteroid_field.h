#pragma once
#include "app/render/color_rgba.h"

class CAsteroidTexture;

// The field-wide parameters of an asteroid scene, drawn anew for each one.
struct AsteroidField {
  float sizeScale = 0.0f;  // multiplies every asteroid's size
  float spread = 0.0f;     // asteroids lie in the cube [-spread, spread]³
  float maxSpin = 0.0f;    // degrees per second, reached by the smallest asteroids
  float maxSize = 0.0f;    // upper bound of an asteroid's size before the scale
  float lumpiness = 0.0f;  // upper bound of the radial bumps, a fraction of the size
};

extern AsteroidField g_asteroidField;

// The colour every asteroid is drawn with before its own offset: the texture's
// tint in r, g, b and the field's fade-in in a. The drawing pass sets it; the
// alpha is not clamped, and asteroids blend only while it is below 1.
extern ColorRGBA g_asteroidColor;

// Draws the field's five values in declaration order, and starts the shared
// fade over.
void RandomizeAsteroidField();

// The asteroids' share of the kind-ordered pass. Until the shared texture is in,
// the fade starts over and nothing is drawn; then the fade grows by the fade-in
// step, the colour takes the texture's tint, the texture is bound once and
// every asteroid draws.
void DrawAsteroidField(const CAsteroidTexture& texture);
