#pragma once
#include "app/objects/sphere_body.h"

// A translucent, slowly turning shell of clouds just above the planet. Old
// clouds fade and new ones take over where the new noise is denser; the sky is
// never quite clear.
class CClouds : public CSphereBody {
 public:
  CClouds();
  void Randomize() override;
  void SetNoiseParameters(NoiseParams* params) override;
  void Colorize(const unsigned char* noise) override;
};

inline constexpr unsigned char kLeastCloudAlpha = 10;
