#pragma once
#include "app/objects/smart_object.h"
#include "app/render/vec3.h"

class CSphere;
class CExplosion;

// A comet: a bright point with a fading tail that crosses the scene in a
// straight line and is launched again from the edge of the sky when it leaves.
class CComet : public CSmartObject {
 public:
  static constexpr float kLaunchDistance = 10000.0f;
  static constexpr float kRelaunchDistance = 11000.0f;

  CComet();

  // Starts the comet at the edge of the sky on a new course. With mayAim, one
  // launch in a hundred heads for the origin, where the first planet stands.
  void Launch(bool mayAim);
  // How big a bang the comet makes: width × passes × speed factor.
  float ImpactSize() const { return m_width * static_cast<float>(m_passes) * m_speedFactor; }
  void Update() override;
  void Draw() override;

  Vec3 m_color;
  float m_width;       // line width, 1 or 2; the head is one pixel wider
  int m_passes;        // head and tail are drawn once or twice
  float m_speedFactor; // speed / 1500, in [0.2, 1]
  bool m_mayAim;
};

// Turns comets that have reached the planet into explosions: each enabled comet
// within the planet's radius of its centre starts the first idle explosion just
// above the surface (when explosions are shown and one is idle) and is launched
// again, never aimed, so it cannot hit the planet twice in a scene. The planet
// must stand at the origin. Null entries and a null or disabled planet are
// passed over.
void HandleCometImpacts(CComet* const comets[], int cometCount, const CSphere* planet, CExplosion* const explosions[],
                        int explosionCount, bool explosionsShown);
