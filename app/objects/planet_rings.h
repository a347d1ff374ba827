#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"
#include "app/render/background_job.h"
#include "app/render/vec3.h"

// Smooth rings around the main planet at the world origin: one large square in
// the planet's equatorial plane, textured with concentric RGBA bands that the
// worker paints. Each generation dims the previous bands to 10-25 % before
// painting new ones, so the rings evolve from scene to scene. The scene draws
// them itself as its very last 3D item; the registry's unordered pass skips
// them (m_visible is false).
class CPlanetRings : public CSmartObject {
 public:
  CPlanetRings();
  ~CPlanetRings() override;

  // The planet radius the bands and the square are measured in.
  void SetBaseRadius(float radius) { m_baseRadius = radius; }
  // A new scene: hide until the next texture is in; choose tilt and extent.
  void Init();

  void Update() override;
  void RunBackgroundTask() override;
  void DrawUnordered() override;

  // The worker's part: dims the old bands and paints three or four new ones,
  // often with a fine thirteen-stripe band on top (worker thread).
  void GenerateRings();
  // Adds `frequency` bright concentric stripes of `color` between a random
  // inner and outer edge (worker thread).
  void PaintRingBand(int frequency, const Vec3& color);
  // The description of the last generated image ("rings 3 7 5 13"); it
  // becomes the object's name when the image is uploaded.
  const char* Description() const { return m_description; }

  GLuint m_texture;
  float m_baseRadius;
  float m_halfSize;  // half the edge of the drawn square, world units
  float m_tiltX;
  float m_tiltZ;
  float m_alpha;
  int m_size;  // texture edge in pixels
  static constexpr int kComponents = 4;
  unsigned char* m_pixels;
  CBackgroundJob m_job;

 private:
  // Written by the worker together with the pixels and handed over with them,
  // so that names are allocated and changed on the main thread only.
  char m_description[64];

  static bool StopRequested();
};

// The spin shared by every ring object, degrees in [0, 360).
float RingSpinAngle();
void SetRingSpinAngle(float degrees);
