#pragma once
#include "app/objects/sphere_body.h"

// A small textured moon near the planet's equatorial plane.
class CMoon : public CSphereBody {
 public:
  CMoon();
  void Randomize() override;
  void Colorize(const unsigned char* noise) override;

  Vec3 m_baseColor;  // worker thread
};
