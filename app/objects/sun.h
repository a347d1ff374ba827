#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"
#include "app/objects/sun_tint.h"
#include "app/render/background_job.h"
#include "app/render/color_rgba.h"
#include "app/render/vec3.h"

class CBillboard3d;
class CSphere;

// The bodies that can hide a sun from the camera: the main planet, which stands
// at the world origin, and the second large body. Either may be null. A body
// hides the suns only while it is enabled and the planets are shown.
void SetSunOccluders(const CSphere* mainPlanet, const CSphere* secondBody);

// A distant star: it lights the scene with one GL light and shows a large
// flickering glow, whose texture the worker grows, and optionally a row of lens
// flares that fade in while the sun is in view and not hidden by a planet.
class CSun : public CSmartObject {
 public:
  static constexpr int kRequestedSize = 128;
  static constexpr float kMaxFlareVisibility = 0.4f;
  static constexpr float kFlareFadeRate = 1.3333334f;  // visibility per second of animation

  CSun(GLenum light, float distance, bool withFlares);
  ~CSun() override;

  // A new scene: new strength, brightness, glow size and position; the glow
  // texture waits for the worker's next image.
  void Init();
  void SetEnabled(bool enabled) override;
  void Update() override;
  void Draw() override;
  // GenerateSunGlow.
  void RunBackgroundTask() override;

  // Fades the flares in or out over `dt` seconds of animation time.
  void StepFlareVisibility(float dt);
  // Whether the sun is out of view or hidden behind a body, as seen from the
  // camera through the current matrices.
  bool ComputeOccluded() const;
  // The colour the flares take: the shown glow's mean colour × brightness.
  Vec3 Tint() const { return m_tint.Read(); }

  GLenum m_light;
  float m_distance;
  float m_glowSize;           // world size of the glow; 0 until Init
  float m_glowDistanceScale;  // distance factor of the glow profile
  CBillboard3d* m_glow;       // registered object, not owned
  GLuint m_texture;           // shared with the glow billboard
  float m_flickerAmplitude;
  ColorRGBA m_color;      // given to the glow; its alpha is replaced each frame
  Vec3 m_screenPosition;  // window fractions from the top left, and depth
  float m_flareVisibility;
  bool m_occluded;
  int m_glowPasses;
  float m_glowStrength;
  float m_brightness;
  unsigned char* m_pixels;  // RGBA, m_size × m_size
  int m_size;
  CBackgroundJob m_job;
  float m_glowFade;

 private:
  // Written by the worker with the pixels and handed over with them; the tint
  // follows when they are uploaded, so the flares always match the glow shown.
  Vec3 m_generatedMeanColor;
  CSunTint m_tint;
};
