/*
 * Builds, spins and draws one asteroid, and applies the field's overlap rule. Build fills the ring
 * offsets with random bumps from the shared field parameters. It then picks scale, place, size,
 * rotation and spin, derives a bounding radius from them, and recompiles the display list through
 * CompileMesh. Update turns the asteroid and switches it off once it is marked overlapping. Draw
 * replays the list under the shared colour plus the asteroid's own offset. MarkIfOverlapping reads
 * positions and bounding radii, so it has to run after Build for every asteroid it compares.
 */
#include "app/objects/asteroid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/objects/asteroid_field.h"
#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/shell/frame_clock.h"
#include "app/shell/tracked_alloc.h"

namespace {
constexpr float kPi = 3.14159265358979f;
// Size of the offset table: 8 rings × 15 points, so 120 floats.
constexpr std::size_t kOffsetBytes = sizeof(float) * CAsteroid::kRings * CAsteroid::kRingPoints;
}  // namespace

CAsteroid::CAsteroid()
    : m_scale{1.0f, 1.0f, 1.0f},
      m_size(0.0f),
      m_offsets(nullptr),
      m_boundingRadius(0.0f),
      m_largestOffset(0.0f),
      m_overlapping(false),
      m_list(0) {
  m_kind = kKindAsteroid;
  m_offsets = static_cast<float*>(TrackedAlloc(kOffsetBytes));
  // Zeroed so that Offset reads defined values before the first Build.
  std::memset(m_offsets, 0, kOffsetBytes);
  // glGenLists gives 0 when no list can be had; Build, Draw and the destructor all test for that.
  m_list = glGenLists(1);
}

CAsteroid::~CAsteroid() {
  if (m_list != 0) glDeleteLists(m_list, 1);
  TrackedFree(m_offsets);
}

void CAsteroid::Build() {
  const AsteroidField& field = g_asteroidField;
  const float lumpiness = field.lumpiness;
  // Reset before any bump is drawn, because the bump lambda only ever raises it.
  m_largestOffset = 0.0f;
  m_colorOffset.x = RandomTriangular(0.0f, 0.15f);
  m_colorOffset.y = RandomTriangular(0.0f, 0.15f);
  m_colorOffset.z = RandomTriangular(0.0f, 0.15f);

  // Each bump is uniform in [0, lumpiness] and is tracked so that the bounding radius covers the
  // highest one.
  auto bump = [&] {
    const float offset = RandomUniform(0.0f, lumpiness);
    m_largestOffset = std::max(m_largestOffset, offset);
    return offset;
  };
  // A pole is a single point, so every entry of ring 0 shares one value and every entry of ring 7
  // shares another; separate values would tear the mesh at the poles.
  const float north = bump();
  const float south = bump();
  for (int i = 0; i < kRingPoints; ++i) {
    m_offsets[i] = north;
    m_offsets[(kRings - 1) * kRingPoints + i] = south;
  }
  for (int ring = 1; ring < kRings - 1; ++ring) {
    float* points = m_offsets + ring * kRingPoints;
    for (int i = 0; i < kRingPoints - 1; ++i) points[i] = bump();
    // Point 14 lies at theta 2π, on top of point 0, so it must repeat point 0's bump or the ring
    // would show a crack.
    points[kRingPoints - 1] = points[0];
  }

  m_scale.x = RandomTriangular(1.0f, 5.0f);
  m_scale.y = RandomTriangular(1.0f, 5.0f);
  m_scale.z = RandomTriangular(1.0f, 5.0f);
  m_position.x = RandomTriangular(-field.spread, field.spread);
  m_position.y = RandomTriangular(-field.spread, field.spread);
  m_position.z = RandomTriangular(-field.spread, field.spread);

  // h is drawn before the scale is applied because the spin below is measured against the field's
  // maxSize.
  const float h = RandomTriangular(3.0f, field.maxSize);
  m_size = h * field.sizeScale;
  m_rotation.x = RandomUniform(0.0f, 360.0f);
  m_rotation.y = RandomUniform(0.0f, 360.0f);
  m_rotation.z = RandomUniform(0.0f, 360.0f);

  // Small asteroids tumble fast; one of the largest size does not turn.
  const float spin = (1.0f - (h - 3.0f) / (field.maxSize - 3.0f)) * field.maxSpin;
  // Example: with maxSize 20 and h 11.5, the factor is 1 − 8.5/17 = 0.5, so each axis spins within
  // ±half of maxSpin; h 3 gives the full maxSpin.
  m_spinRate.x = RandomTriangular(-spin, spin);
  m_spinRate.y = RandomTriangular(-spin, spin);
  m_spinRate.z = RandomTriangular(-spin, spin);

  m_overlapping = false;
  // The largest radial factor times the size times the largest axis scale encloses every vertex.
  // Example: largest offset 0.3, size 10, largest scale 4 give 1.3 × 10 × 4 = 52.
  m_boundingRadius = (m_largestOffset + 1.0f) * m_size * std::max({m_scale.x, m_scale.y, m_scale.z});
  if (m_list != 0) CompileMesh();
}

// One triangle strip over the whole surface, band by band from the north pole.
// The strip runs clockwise seen from outside; the seam between bands only adds
// triangles without area, because the last point of a ring is its first.
void CAsteroid::CompileMesh() {
  // Rings 0..7 step phi from 0 to π, and points 0..14 step theta from 0 to 14π/7 = 2π, so the last
  // point of each ring falls on its first.
  const float step = kPi / 7.0f;
  glNewList(m_list, GL_COMPILE);
  // The scale is baked into the list, so Draw's translation and rotations act on the already
  // stretched body.
  glScalef(m_scale.x, m_scale.y, m_scale.z);
  glFrontFace(GL_CW);
  glBegin(GL_TRIANGLE_STRIP);
  for (int band = 0; band < kRings - 1; ++band) {
    for (int i = 0; i < kRingPoints; ++i) {
      for (int ring = band; ring <= band + 1; ++ring) {
        const float phi = static_cast<float>(ring) * step;
        const float theta = static_cast<float>(i) * step;
        const float r = (Offset(ring, i) + 1.0f) * m_size;
        const float x = r * std::cos(theta) * std::sin(phi);
        const float y = r * std::cos(phi);
        const float z = r * std::sin(theta) * std::sin(phi);
        glNormal3f(x, y, z);
        // u runs from 1 down to 0 around the ring; v runs from 1 at the north pole to 0 at the
        // south pole.
        glTexCoord2f(1.0f - theta / (2.0f * kPi), 1.0f - phi / kPi);
        glVertex3f(x, y, z);
      }
    }
  }
  glEnd();
  // The default winding is restored inside the list, so objects drawn afterwards are not left with
  // clockwise fronts.
  glFrontFace(GL_CCW);
  glEndList();
}

void CAsteroid::Update() {
  if (!m_enabled) return;
  // Animation time is used, so the spin stops while the animation is paused.
  const float dt = static_cast<float>(g_frameClock.AnimationFrameTime());
  m_rotation.x += dt * m_spinRate.x;
  m_rotation.y += dt * m_spinRate.y;
  m_rotation.z += dt * m_spinRate.z;
  // The asteroid still turns in this frame; it is switched off only after that.
  if (m_overlapping) SetEnabled(false);
}

void CAsteroid::Draw() {
  if (!m_enabled || m_list == 0) return;
  const ColorRGBA& shared = g_asteroidColor;
  glPushMatrix();
  EnableLighting();
  EnableTexturing();
  glTranslatef(m_position.x, m_position.y, m_position.z);
  glRotatef(m_rotation.x, 1.0f, 0.0f, 0.0f);
  glRotatef(m_rotation.y, 0.0f, 1.0f, 0.0f);
  glRotatef(m_rotation.z, 0.0f, 0.0f, 1.0f);
  // Blending is on only while the shared fade-in is below 1; a fully faded-in field draws opaque.
  const bool fading = shared.a < 1.0f;
  if (fading) {
    EnableBlend();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glColor4f(shared.r + m_colorOffset.x, shared.g + m_colorOffset.y, shared.b + m_colorOffset.z, shared.a);
  glCallList(m_list);
  if (fading) DisableBlend();
  DisableTexturing();
  DisableLighting();
  glPopMatrix();
}

bool CAsteroid::Overlaps(const CAsteroid& other) const {
  Vec3 between = m_position;
  between.Subtract(other.m_position);
  // Touching spheres count as overlapping, because a distance equal to the sum of the radii gives
  // zero.
  return between.Length() - m_boundingRadius - other.m_boundingRadius <= 0.0f;
}

// Marked asteroids never block later ones. Example: if 1 overlaps 0, then 1 is marked, and an
// asteroid 2 that touches only 1 stays unmarked.
void MarkIfOverlapping(CAsteroid* const* asteroids, int index) {
  CAsteroid& asteroid = *asteroids[index];
  for (int j = 0; j < index; ++j) {
    // The first hit is enough; further checks could not change the flag.
    if (!asteroids[j]->m_overlapping && asteroid.Overlaps(*asteroids[j])) {
      asteroid.m_overlapping = true;
      return;
    }
  }
}
