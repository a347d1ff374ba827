/*
 * Keeps all particle-ring state in one module-level struct, read through ParticleRings.
 * CreateParticleRingsList and DeleteParticleRingsList make and drop the point buffer.
 * BuildParticleRings picks bands, colours, spin and tilt for a scene and fills the buffer through
 * EmitRingPoints. DrawParticleRings draws the points under the tilt and an advancing spin, but
 * only while a buffer exists and the scene is active.
 */
#include "app/objects/particle_rings.h"

#include <cmath>

#include "app/render/math_utils.h"
#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/shell/frame_clock.h"
#include "common/random_generator.h"

namespace {

ParticleRingsState g_rings;

// One call's points, `count` of them at `pointSize` pixels, each in one of the
// two bands, brightest across the band's middle.
void EmitRingPoints(int count, float pointSize) {
  ParticleRingsState& s = g_rings;
  s.points.StartClass(pointSize);
  // Each call draws one thickness, so every point of a size class shares the same vertical spread
  // of 0–20 units.
  const float thickness = RandomTriangular(0.0f, 20.0f);
  const int style = RandomDraw();  // odd: the bands are more opaque throughout
  for (int i = 0; i < count; ++i) {
    const Direction2D direction = DirectionFromAngle(RandomUniform(0.0f, 360.0f));
    const bool first = RandomDraw() % 2 == 0;
    const float inner = first ? s.band1Inner : s.band2Inner;
    const float outer = first ? s.band1Outer : s.band2Outer;
    const Vec3& color = first ? s.color1 : s.color2;
    const float distance = RandomTriangular(inner, outer);
    const float brightness = RandomTriangular(0.7f, 1.0f);
    const float halfWidth = (outer - inner) / 2.0f;
    // A band without width (no planet to measure it by) is simply opaque.
    float alpha = halfWidth > 0.0f ? 1.0f - std::fabs(distance - (inner + outer) / 2.0f) / halfWidth : 1.0f;
    // Doubling and then capping at 1 makes the inner half of the band fully opaque.
    if (style % 2 == 1) alpha = std::fmin(1.0f, 2.0f * alpha);
    const float height = RandomTriangular(-thickness, thickness);
    s.points.Add(color.x * brightness, color.y * brightness, color.z * brightness, alpha, direction.x * distance,
                 height, direction.y * distance);
  }
}

}  // namespace

const ParticleRingsState& ParticleRings() { return g_rings; }

void CreateParticleRingsList() { g_rings.points.Create(); }

void DeleteParticleRingsList() {
  g_rings.points.Delete();
  // Clearing the flag with the buffer keeps the state consistent for the next scene.
  g_rings.active = false;
}

void DeactivateParticleRings() { g_rings.active = false; }

void BuildParticleRings(int count, float planetRadius, bool bigPoints, bool hugePoints) {
  ParticleRingsState& s = g_rings;
  const float r = planetRadius;
  s.active = true;
  s.count = count;
  s.planetRadius = planetRadius;
  s.bigPoints = bigPoints;
  s.hugePoints = hugePoints;
  s.spinRate = RandomUniform(-7.0f, 7.0f);
  // Bands, colours and points are built only with a buffer, while the spin above and the tilt
  // below are chosen either way.
  if (s.points.Exists()) {
    s.points.Begin();
    RandomColorBetween(s.color1, 0.08f, 0.125f);
    RandomColorBetween(s.color2, 0.08f, 0.125f);
    // Half the time both bands share one colour.
    if (RandomDraw() % 2 == 0) s.color2 = s.color1;
    // With r = 100, band 1 starts at 200–250 and is 75–150 wide, and band 2 starts at 200–325 and
    // is 50–200 wide, so the bands may overlap.
    s.band1Inner = RandomUniform(2.0f * r, 2.5f * r);
    s.band1Outer = s.band1Inner + RandomUniform(0.75f * r, 1.5f * r);
    s.band2Inner = RandomUniform(2.0f * r, 3.25f * r);
    s.band2Outer = s.band2Inner + RandomUniform(0.5f * r, 2.0f * r);
    EmitRingPoints(count, 1.3f);
    if (bigPoints) {
      EmitRingPoints(count, 2.3f);
      EmitRingPoints(count / 3, 3.3f);
      if (hugePoints) EmitRingPoints(count / 200, 5.0f);
    }
    s.points.Finish();
  }
  // Four scenes in five get a random tilt, and the rest lie flat in the XZ plane.
  if (RandomDraw() % 5 != 0) {
    s.tiltX = RandomTriangular(-90.0f, 90.0f);
    s.tiltZ = RandomTriangular(-90.0f, 90.0f);
  } else {
    s.tiltX = 0.0f;
    s.tiltZ = 0.0f;
  }
}

void DrawParticleRings() {
  ParticleRingsState& s = g_rings;
  if (!s.points.Exists() || !s.active) return;
  EnableBlend();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glPushMatrix();
  // Z is applied before X and the spin last, so the spin turns the rings about their own axis
  // inside the tilted frame.
  glRotatef(s.tiltZ, 0.0f, 0.0f, 1.0f);
  glRotatef(s.tiltX, 1.0f, 0.0f, 0.0f);
  // Kept within one turn so that a long run loses no precision.
  s.spinAngle = std::fmod(s.spinAngle + static_cast<float>(g_frameClock.AnimationFrameTime()) * s.spinRate, 360.0f);
  glRotatef(s.spinAngle, 0.0f, 1.0f, 0.0f);
  s.points.Draw();
  glPopMatrix();
  DisableBlend();
}
