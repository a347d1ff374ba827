#pragma once
#include "app/objects/smart_object.h"

struct GLUquadric;

// A sphere drawn with a GLU quadric.
class CSphere : public CSmartObject {
 public:
  CSphere();
  ~CSphere() override;
  void Draw() override;

  GLUquadric* m_quadric;
  float m_radius;
  int m_detail;  // slices and stacks
};
