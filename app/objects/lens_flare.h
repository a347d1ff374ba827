#pragma once
#include "app/objects/smart_object.h"

class CBillboard2d;
class CSun;

// One element of a sun's lens flare: a disc or ring on the screen, placed each
// frame on the line from the sun's screen position through the screen centre,
// in the sun's colour. It draws nothing itself; its billboard draws in the
// overlay pass after the 3D scene.
class CLensFlare : public CSmartObject {
 public:
  explicit CLensFlare(CSun* sun);

  void Update() override;

  CBillboard2d* m_billboard;  // registered object, not owned
  CSun* m_sun;
  float m_position;    // along the flare axis: 0 the sun, 1 the screen centre, 2 the mirrored point
  float m_brightness;  // multiplies the sun's flare visibility
};

// Strings 10 to 15 flares along the sun's flare axis, the brightest nearest the
// sun. Needs at least one flare texture.
void CreateLensFlares(CSun* sun);
