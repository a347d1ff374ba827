#pragma once
#include "app/objects/smart_object.h"
#include "app/render/vec3.h"

// A comet's impact on the planet: a burst of coloured rays from one point that
// grow outwards while they fade. Idle between impacts (disabled); the scene
// keeps a small pool of them.
class CExplosion : public CSmartObject {
 public:
  static constexpr int kRays = 500;

  CExplosion();

  // A new burst: new colour and rays, switched on. SetDuration follows.
  void Start();
  // The burst lasts s × 1.5 + 0.5 seconds.
  void SetDuration(float s);
  void Update() override;
  void Draw() override;

  Vec3 m_rays[kRays];  // unit directions
  Vec3 m_color;
  float m_duration;   // seconds
  float m_remaining;  // seconds
};
