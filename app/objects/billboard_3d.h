#pragma once
#include "app/objects/billboard.h"
#include "app/render/vec3.h"

// A billboard standing at a world point and always facing the camera, drawn by
// its owner (a sun's glow, a supernova) without depth testing.
class CBillboard3d : public CBillboard {
 public:
  CBillboard3d();

  void Draw() override;
  // The outline diagnostic, in screen space.
  void DrawOverlay() override;

  // The quad's corners projected to the screen; filled only while the outline
  // is shown.
  Vec3 m_screenCorners[4];
  float m_angle;  // degrees about the z axis
};
