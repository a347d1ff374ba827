#pragma once
#include <GL/gl.h>

#include "app/objects/sphere.h"

// A sphere wrapped in one texture, optionally spinning, lit and translucent.
class CTexturedSphere : public CSphere {
 public:
  CTexturedSphere();
  ~CTexturedSphere() override;
  void Update() override;

  // Draws the textured sphere in the current colour: poles on the world y axis,
  // turned by the spin angle.
  void DrawTexturedSphere();

  GLuint m_texture;
  float m_spinAngle;
  float m_spinRate;  // degrees per second
  bool m_lit;
  bool m_translucent;
};
