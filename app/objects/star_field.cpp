/*
 * One module-level state holds the background stars. It keeps a point buffer plus the parameters
 * of the last build. BuildStarField refills the buffer in classes of point size, and DrawStarField
 * draws it with additive blending. The buffer must first be created with CreateStarList; without
 * it a build only records its parameters and drawing does nothing.
 */
#include "app/objects/star_field.h"

#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/render/vec3.h"

namespace {

StarFieldState g_stars;

// `count` stars of `pointSize` pixels. Directions come from the unit cube about
// its centre, so the sky is a little denser towards the cube's corners.
void EmitStars(int count, float pointSize) {
  g_stars.points.StartClass(pointSize);
  // Brightness scales with point size, ranging over [0.1, 0.2] × size. A 1.3-pixel star is scaled
  // by 0.13–0.26 and a 5-pixel one by 0.5–1.0, applied to channels of 0.7–1.
  const float lowest = 0.1f * pointSize;
  const float span = 0.1f * pointSize;
  for (int i = 0; i < count; ++i) {
    Vec3 position;
    RandomVec3(position);
    position.Subtract(Vec3{0.5f, 0.5f, 0.5f});
    position.Normalize();
    position.Scale(g_stars.radius);
    Vec3 color;
    color.x = RandomUniform(0.7f, 1.0f);
    color.y = RandomUniform(0.7f, 1.0f);
    color.z = RandomUniform(0.7f, 1.0f);
    color.Scale(RandomUniform(lowest, lowest + span));
    g_stars.points.Add(color.x, color.y, color.z, 1.0f, position.x, position.y, position.z);
  }
}

}  // namespace

const StarFieldState& StarField() { return g_stars; }

void CreateStarList() { g_stars.points.Create(); }

void DeleteStarList() { g_stars.points.Delete(); }

void BuildStarField(int count, bool bigStars, bool hugeStars, float radius) {
  g_stars.radius = radius;
  g_stars.count = count;
  g_stars.bigStars = bigStars;
  g_stars.hugeStars = hugeStars;
  // The parameters are stored before this check, so the statistics reflect the request even when
  // nothing is built.
  if (!g_stars.points.Exists()) return;
  g_stars.points.Begin();
  EmitStars(count, 1.3f);
  if (bigStars) {
    EmitStars(count, 2.3f);
    // Integer division applies here: a count of 1000 gives 333 stars of 3.3 pixels and 5 of 5
    // pixels, and any count under 200 gives no huge stars.
    EmitStars(count / 3, 3.3f);
    if (hugeStars) EmitStars(count / 200, 5.0f);
  }
  g_stars.points.Finish();
}

void DrawStarField() {
  if (!g_stars.points.Exists()) return;
  EnableBlend();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // With GL_ONE as the destination factor, stars add to what is behind them and overlapping points
  // brighten.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glPushMatrix();
  g_stars.points.Draw();
  glPopMatrix();
  DisableBlend();
}
