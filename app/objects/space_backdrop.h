#pragma once
#include "app/objects/sphere_body.h"

// The sky: a huge unlit sphere seen from inside, carrying a nebulous texture
// that evolves slowly from scene to scene.
class CSpaceBackdrop : public CSphereBody {
 public:
  CSpaceBackdrop();
  void SetNoiseParameters(NoiseParams* params) override;
  void Colorize(const unsigned char* noise) override;
};
