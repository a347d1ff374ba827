/*
 * Runs one flaring star from start to end. The constructor makes the texture name, a
 * one-byte-per-texel alpha buffer and a billboard that shares the texture. Ignite rebuilds the
 * texture, draws the flare's size limits, place and colour, and enables the object. Each Update
 * then grows the glow and fades it until it passes distance × max scale and disables itself. The
 * two free functions decide, once per frame, which supernovae ignite.
 */
#include "app/objects/supernova.h"

#include <cmath>
#include <cstring>

#include "app/objects/billboard_3d.h"
#include "app/render/random.h"
#include "app/render/texture_helpers.h"
#include "app/shell/frame_clock.h"
#include "app/shell/tracked_alloc.h"
#include "common/random_generator.h"

CSupernova::CSupernova(float distance)
    : m_color{0.0f, 0.0f, 0.0f},
      m_currentSize(0.0f),
      m_maxScale(0.0f),
      m_growthRate(0.0f),
      m_glow(nullptr),
      m_glowDistanceScale(kGlowDistanceScale),
      m_texture(0),
      m_pixels(nullptr),
      m_size(ClampTextureSize(kRequestedSize)),
      m_fadingChannel(0),
      m_distance(distance) {
  m_kind = kKindSupernova;
  m_enabled = false;
  glGenTextures(1, &m_texture);
  // One byte per texel, because the texture is uploaded as GL_ALPHA; m_size is already clamped, so
  // the buffer matches the texture.
  const std::size_t bytes = static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size);
  m_pixels = static_cast<unsigned char*>(TrackedAlloc(bytes));
  std::memset(m_pixels, 0, bytes);
  // The destructor frees the texture and buffer but leaves this billboard alone.
  m_glow = new CBillboard3d();
  m_glow->SetName("Supernova");
  m_glow->m_texture = m_texture;
  m_glow->m_blendDestination = GL_ONE;
}

CSupernova::~CSupernova() {
  glDeleteTextures(1, &m_texture);
  TrackedFree(m_pixels);
}

void CSupernova::Ignite() {
  // Because of this early return, the texture and buffer are never rebuilt while a flare is
  // showing.
  if (m_enabled) return;
  BuildSupernovaTexture();
  m_currentSize = 0.0f;
  // Update adds growthRate × end per second, so a flare lasts 1 / growthRate seconds of animation
  // time: 0.15 gives about 6.7 s, whatever m_maxScale is.
  m_maxScale = RandomUniform(0.7f, 0.9f);
  m_growthRate = RandomUniform(0.1f, 0.2f);

  Vec3 direction = RandomFlattenedDirection(500.0f, 100.0f);
  direction.Scale(m_distance);
  m_position = direction;
  m_glow->m_position = m_position;
  // Starting at size 0 means nothing shows until the first Update grows it.
  m_glow->m_size = 0.0f;

  RandomColorAtLeast(m_color, 0.82f);
  // Values 0 to 2 pick the red, green or blue channel that fades; 3 leaves the hue fixed, so one
  // flare in four keeps its colour.
  m_fadingChannel = RandomDraw() % 4;
  SetEnabled(true);
}

void CSupernova::BuildSupernovaTexture() {
  BindTextureCounted(m_texture);
  float divisors[3], amplitudes[3];
  for (float& k : divisors) k = RandomUniform(1.0f, 4.0f);
  for (float& a : amplitudes) a = RandomUniform(0.0f, 0.035f);
  const bool rings = RandomDraw() % 2 == 0;

  // Integer half size: with m_size 256, h is 128.
  const float h = static_cast<float>(m_size / 2);
  const float e5 = std::exp(5.0f);
  for (int i = 0; i < m_size; ++i) {
    for (int j = 0; j < m_size; ++j) {
      const float di = static_cast<float>(i) - h, dj = static_cast<float>(j) - h;
      const float r = m_glowDistanceScale * std::sqrt(di * di + dj * dj);
      // At the centre r = 0, so p = (e^5 − 1) / e^5 ≈ 0.993, or byte 253. At r = h, p is 0, and
      // beyond that it is negative and clamped to 0. The 0.91 scale places that zero ring 128 /
      // 0.91 ≈ 141 pixels out.
      float p = (std::exp(5.0f * (1.0f - r / h)) - 1.0f) / e5;
      if (rings) {
        // Each factor is at most 1.035, so the three together lift p by at most about 11 %; the
        // clamp below catches any overshoot.
        for (int k = 0; k < 3; ++k) p *= 1.0f + amplitudes[k] * std::fabs(std::sin(r / divisors[k]));
      }
      float byte = p * 255.0f;
      if (byte < 0.0f) byte = 0.0f;
      if (byte > 255.0f) byte = 255.0f;
      m_pixels[i * m_size + j] = static_cast<unsigned char>(byte);
    }
  }
  UploadSquareTexture(GL_ALPHA, m_size, m_pixels, false);
}

void CSupernova::Update() {
  if (!m_enabled) return;
  const float end = m_distance * m_maxScale;
  // With distance 1000 and maxScale 0.8, end is 800. At growthRate 0.15 the glow gains 120 units
  // per second.
  m_currentSize += static_cast<float>(g_frameClock.AnimationFrameTime()) * m_growthRate * end;
  // The frame that disables the flare still sets size and colour; Draw then returns early.
  if (m_currentSize > end) SetEnabled(false);
  m_glow->m_size = m_currentSize;

  // Fades out as it grows; one channel fades with it, shifting the hue.
  const float ratio = m_currentSize / end;
  // Alpha falls as 1 − ratio²: 0.75 at half size, 0 at full size.
  const float o = 1.0f - ratio * ratio;
  float rgb[3] = {m_color.x, m_color.y, m_color.z};
  // Example: red 1.0 fading at ratio 0.5 is drawn as 0.75, while green and blue stay.
  if (m_fadingChannel < 3) rgb[m_fadingChannel] *= o;
  m_glow->m_color.Set(rgb[0], rgb[1], rgb[2], o);

  CSmartObject::Update();
}

void CSupernova::Draw() {
  if (!m_enabled) return;
  // The modelview is saved and restored around the billboard's draws, so nothing they change in it
  // reaches later objects.
  glPushMatrix();
  m_glow->Draw();
  m_glow->Draw();
  glPopMatrix();
}

int SupernovaTriggerDivisor(float realFrameTime) {
  const float t = realFrameTime > 0.0f ? realFrameTime : 0.01f;
  // With a 0.016 s frame, the divisor is 200 / 0.016 + 1 = 12501. At about 62.5 frames per second
  // that is one hit in about 200 s.
  const float divisor = 200.0f / t + 1.0f;
  // Written as a negated test so that a NaN quotient also takes the cap.
  if (!(divisor < 32768.0f)) return 32768;
  return static_cast<int>(divisor);
}

void TriggerSupernovae(CSupernova* const supernovae[], int count, float realFrameTime) {
  const int divisor = SupernovaTriggerDivisor(realFrameTime);
  for (int i = 0; i < count; ++i) {
    if (supernovae[i] == nullptr) continue;
    // Each non-null entry uses one draw even when it is already flaring; Ignite then ignores the
    // hit.
    if (RandomDraw() % divisor == 0) supernovae[i]->Ignite();
  }
}
