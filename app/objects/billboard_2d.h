#pragma once
#include "app/objects/billboard.h"

// A billboard lying flat on the screen, drawn in the overlay pass after the 3D
// scene. Its position's x and y are window fractions from the left and from
// the top; z is ignored.
class CBillboard2d : public CBillboard {
 public:
  CBillboard2d();

  void DrawOverlay() override;
};
