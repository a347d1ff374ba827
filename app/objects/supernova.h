#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"
#include "app/render/vec3.h"

class CBillboard3d;

// A star far out on the sky that flares up now and then: a glow that grows for
// five to ten seconds while it fades out and shifts its hue. Idle (disabled)
// between flares.
class CSupernova : public CSmartObject {
 public:
  static constexpr int kRequestedSize = 256;
  static constexpr float kGlowDistanceScale = 0.91f;

  explicit CSupernova(float distance);
  ~CSupernova() override;

  // Starts a flare at a new place on the sky with a new glow texture, built
  // here on the render thread. A running flare ignores the call.
  void Ignite();
  void Update() override;
  void Draw() override;

  // The glow's alpha texture: a bright core falling off towards the rim,
  // sometimes with faint rings.
  void BuildSupernovaTexture();

  Vec3 m_color;
  float m_currentSize;
  float m_maxScale;    // the flare ends at distance × this size
  float m_growthRate;  // the part of that size gained per second
  CBillboard3d* m_glow;  // registered object, not owned
  float m_glowDistanceScale;
  GLuint m_texture;  // shared with the glow billboard
  unsigned char* m_pixels;  // alpha, m_size × m_size
  int m_size;
  int m_fadingChannel;  // 0 red, 1 green, 2 blue fade with the glow; 3 none
  float m_distance;
};

// The trigger's divisor for one frame: trunc(200 / t + 1), with a frame time t
// of 0 or less counted as 0.01 seconds, so that each supernova starts about once
// in 200 seconds. Capped at 32768: above that a draw (at most 32767) has the
// same single zero remainder, and the quotient no longer overflows for very
// short frames.
int SupernovaTriggerDivisor(float realFrameTime);

// The per-frame trigger: one draw per supernova, in order; a zero remainder
// ignites it. Null entries are passed over without a draw.
void TriggerSupernovae(CSupernova* const supernovae[], int count, float realFrameTime);
