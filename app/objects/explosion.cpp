/*
 * Runs one comet-impact burst from start to end. Start picks a bright colour and fresh unit ray
 * directions and enables the object, but leaves the duration at 0, so Draw shows nothing until
 * SetDuration gives it a lifetime. Update counts that lifetime down by the animation frame time
 * and disables the burst at zero. Draw renders each ray as a line that lengthens while its alpha
 * falls.
 */
#include "app/objects/explosion.h"

#include <GL/gl.h>

#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/shell/frame_clock.h"

CExplosion::CExplosion() : m_color{0.0f, 0.0f, 0.0f}, m_duration(0.0f), m_remaining(0.0f) {
  m_kind = kKindExplosion;
  for (Vec3& ray : m_rays) ray.Clear();
}

void CExplosion::Start() {
  RandomColorAtLeast(m_color, 0.75f);
  for (Vec3& ray : m_rays) {
    RandomVec3(ray);
    RandomSign(ray.x);
    RandomSign(ray.y);
    RandomSign(ray.z);
    ray.Normalize();
  }
  m_duration = 0.0f;
  m_remaining = 0.0f;
  SetEnabled(true);
}

void CExplosion::SetDuration(float s) {
  // Example: s = 2 gives 3.5 seconds, and even s = 0 leaves half a second.
  m_duration = s * 1.5f + 0.5f;
  m_remaining = m_duration;
}

void CExplosion::Update() {
  if (!m_enabled) return;
  m_remaining -= static_cast<float>(g_frameClock.AnimationFrameTime());
  if (m_remaining <= 0.0f) {
    m_remaining = 0.0f;
    SetEnabled(false);
  }
}

void CExplosion::Draw() {
  // A burst without a duration has nothing to show (and would divide by 0).
  if (!m_enabled || m_duration <= 0.0f) return;
  const float c = m_remaining / m_duration;  // 1 at the start, 0 at the end
  const float d = (c + 1.0f) * 0.5f;
  // Rays grow at 3 units per elapsed second, so a 3.5-second burst ends 10.5 units long.
  const float length = (m_duration - m_remaining) * 3.0f;

  glPushMatrix();
  EnableBlend();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  for (const Vec3& ray : m_rays) {
    glColor4f(m_color.x, d * m_color.y, d * m_color.z, c);
    glVertex3f(m_position.x, m_position.y, m_position.z);
    // Green and blue trade places towards the tips.
    glColor4f(m_color.x, d * m_color.z, d * m_color.y, 0.0f);
    glVertex3f(m_position.x + ray.x * length, m_position.y + ray.y * length, m_position.z + ray.z * length);
  }
  glEnd();
  DisableBlend();
  glPopMatrix();
}
