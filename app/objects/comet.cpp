/*
 * Comets start 10000 units out on random, mostly horizontal courses. The base update moves them,
 * and they are launched again once beyond 11000. Each is drawn as an additive point with a line
 * tail that fades to nothing. HandleCometImpacts catches comets that have reached the planet,
 * starts an idle explosion on the surface and relaunches the comet unaimed.
 */
#include "app/objects/comet.h"

#include <GL/gl.h>

#include <cmath>

#include "app/objects/explosion.h"
#include "app/objects/sphere.h"
#include "app/render/math_utils.h"
#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/shell/frame_clock.h"
#include "common/random_generator.h"

namespace {

// A direction on the sky, kept near the horizontal plane.
Vec3 SkyDirection() {
  Vec3 d;
  RandomVec3(d);
  // Shrinking the vertical part before normalising keeps directions close to the horizontal plane.
  d.y *= 0.2f;
  RandomSign(d.x);
  RandomSign(d.y);
  RandomSign(d.z);
  d.Normalize();
  return d;
}

}  // namespace

CComet::CComet() : m_color{0.0f, 0.0f, 0.0f}, m_width(1.0f), m_passes(1), m_speedFactor(0.0f), m_mayAim(false) {
  m_kind = kKindComet;
}

void CComet::Launch(bool mayAim) {
  m_mayAim = mayAim;
  const Vec3 start = SkyDirection();
  m_position = start;
  m_position.Scale(kLaunchDistance);

  Vec3 travel;
  // An aimed launch needs both mayAim and a draw divisible by 100.
  if (!mayAim || RandomDraw() % 100 != 0) {
    travel = SkyDirection();
  } else {
    // Straight at the planet, a little off centre.
    travel = start;
    // The reversed start direction points from the launch point back to the origin.
    travel.Scale(-1.0f);
    m_position.x += RandomUniform(-40.0f, 40.0f);
    m_position.y += RandomUniform(-40.0f, 40.0f);
    m_position.z += RandomUniform(-40.0f, 40.0f);
  }

  const float speed = RandomUniform(300.0f, 1500.0f);
  m_velocity = travel;
  m_velocity.Scale(speed);
  // Speed 300 gives 0.2 and speed 1500 gives 1.
  m_speedFactor = speed / 1500.0f;

  RandomColorAtLeast(m_color, 0.8f);
  // Width 2 when the draw is divisible by 5, otherwise 1.
  m_width = RandomDraw() % 5 == 0 ? 2.0f : 1.0f;
  m_passes = 1 + (RandomDraw() % 2 == 1 ? 1 : 0);
}

void CComet::Update() {
  if (!m_enabled) return;
  CSmartObject::Update();
  // A relaunch needs 1000 units more than the launch distance, so a fresh comet does not relaunch
  // at once.
  if (m_position.Length() > kRelaunchDistance) Launch(m_mayAim);
}

void CComet::Draw() {
  if (!m_enabled) return;
  // Full at the centre of the scene, gone at the launch distance.
  float alpha = std::cos(m_position.Length() * kPi * 0.5f * 0.0001f);
  // The alpha is cos(d × π / 20000): 1 at the centre, 0 at d = 10000, and negative beyond that
  // until clamped.
  Clamp01(alpha);

  Vec3 tailEnd = m_velocity;
  // The tail trails the head by 0.15 × width × speed; width 1 at speed 1000 gives 150 units.
  tailEnd.Scale(-m_width * 0.15f);
  tailEnd.Add(m_position);

  glPushMatrix();
  EnableBlend();
  // Additive, like the glows drawn before; set here so the comets do not depend
  // on what the previous draw left behind.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (int pass = 0; pass < m_passes; ++pass) {
    // The head is one pixel wider than the tail.
    glPointSize(m_width + 1.0f);
    glBegin(GL_POINTS);
    glColor4f(m_color.x, m_color.y, m_color.z, alpha);
    glVertex3f(m_position.x, m_position.y, m_position.z);
    glEnd();
    glLineWidth(m_width);
    glBegin(GL_LINES);
    glColor4f(m_color.x, m_color.y, m_color.z, alpha);
    glVertex3f(m_position.x, m_position.y, m_position.z);
    // With additive blending, the transparent black end makes the tail fade out along its length.
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex3f(tailEnd.x, tailEnd.y, tailEnd.z);
    glEnd();
  }
  DisableBlend();
  glPopMatrix();
}

void HandleCometImpacts(CComet* const comets[], int cometCount, const CSphere* planet, CExplosion* const explosions[],
                        int explosionCount, bool explosionsShown) {
  if (planet == nullptr || !planet->m_enabled) return;
  const float radius = planet->m_radius;
  for (int i = 0; i < cometCount; ++i) {
    CComet* comet = comets[i];
    if (comet == nullptr || !comet->m_enabled) continue;
    Vec3 offset = comet->m_position;
    offset.Subtract(planet->m_position);
    // Distance is measured from the planet's centre; only comets inside the radius count.
    if (offset.Length() > radius) continue;

    if (explosionsShown) {
      // Just above the surface of the planet at the origin.
      Vec3 where = comet->m_position;
      where.Normalize();
      where.Scale(radius * 1.005f);
      // The first idle explosion is used; with none idle, the impact makes no explosion but the
      // comet is still relaunched.
      for (int e = 0; e < explosionCount; ++e) {
        CExplosion* explosion = explosions[e];
        if (explosion == nullptr || explosion->m_enabled) continue;
        explosion->Start();
        explosion->m_position = where;
        // ImpactSize spans 0.2 × 1 × 1 = 0.2 up to 1 × 2 × 2 = 4.
        explosion->SetDuration(comet->ImpactSize());
        break;
      }
    }
    comet->Launch(false);
  }
}
