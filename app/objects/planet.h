#pragma once
#include "app/objects/sphere_body.h"

// A planet: a lit sphere whose surface blends a new coloured noise layer over
// the previous image at each generation, so its look evolves from scene to
// scene. The first planet stays at the world origin; the second is far larger
// and stands far away.
class CPlanet : public CSphereBody {
 public:
  explicit CPlanet(bool second);

  void Draw() override;
  void Colorize(const unsigned char* noise) override;
  void Randomize() override;
  void SetNoiseParameters(NoiseParams* params) override;

  Vec3 m_specular;  // grey level of the specular highlight
  float m_shininess;
  bool m_second;
  Vec3 m_baseColor;  // flat colour of the current surface image (worker thread)
};
