/*
 * A sun is both an OpenGL light and a glow billboard whose RGBA texture the worker paints. Init
 * picks the glow strength, brightness, size and a direction scaled to m_distance. Update queues
 * generation and uploads finished pixels with mipmaps. It publishes the tint, then flickers and
 * colours the glow and steps the flare visibility. Draw places the light, fades the glow in and
 * decides occlusion. Occlusion tests the line from the camera to the sun against the two spheres
 * given to SetSunOccluders.
 */
#include "app/objects/sun.h"

#include <cmath>
#include <cstring>

#include "app/objects/billboard_3d.h"
#include "app/objects/lens_flare.h"
#include "app/objects/sphere.h"
#include "app/render/camera.h"
#include "app/render/math_utils.h"
#include "app/render/random.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/tracked_alloc.h"
#include "common/random_generator.h"

namespace {

// Both pointers may be null, in which case the body hides nothing. A second body is tested at its
// own position, while the main planet is taken to sit at the origin.
const CSphere* g_mainPlanet = nullptr;
const CSphere* g_secondBody = nullptr;

// A radius of 0 makes SegmentHitsSphere return false, so absent or disabled bodies, or bodies
// hidden by the ShowPlanets switch, never occlude.
float BodyRadius(const CSphere* body) {
  if (body == nullptr || !body->m_enabled || ShowPlanets.Get() != 1) return 0.0f;
  return body->m_radius;
}

// Whether the sphere meets the stretch from `from` to `from` + `span`. A body
// behind the camera, or beyond the sun, hides nothing.
bool SegmentHitsSphere(const Vec3& from, const Vec3& span, const Vec3& centre, float radius) {
  if (radius <= 0.0f) return false;
  const Vec3 toCentre{centre.x - from.x, centre.y - from.y, centre.z - from.z};
  const float spanLength2 = Dot(span, span);
  // t is the nearest point's fraction along the span, clamped to [0, 1]. For the eye at (0,0,10)
  // and the sun at (0,0,-10), t = 200/400 = 0.5 and the offset from the origin is zero, so any
  // positive radius hits. A zero span tests only `from`.
  float t = spanLength2 > 0.0f ? Dot(toCentre, span) / spanLength2 : 0.0f;
  if (t < 0.0f) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  const Vec3 offset{toCentre.x - t * span.x, toCentre.y - t * span.y, toCentre.z - t * span.z};
  return Dot(offset, offset) <= radius * radius;
}

float Clamped255(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 255.0f) return 255.0f;
  return value;
}

}  // namespace

void SetSunOccluders(const CSphere* mainPlanet, const CSphere* secondBody) {
  g_mainPlanet = mainPlanet;
  g_secondBody = secondBody;
}

CSun::CSun(GLenum light, float distance, bool withFlares)
    : m_light(light),
      m_distance(distance),
      m_glowSize(0.0f),
      m_glowDistanceScale(0.91f),
      m_glow(nullptr),
      m_texture(0),
      m_flickerAmplitude(RandomUniform(0.0f, 0.0125f)),
      m_screenPosition{0.0f, 0.0f, 0.0f},
      m_flareVisibility(0.0f),
      m_occluded(true),
      m_glowPasses(0),
      m_glowStrength(0.0f),
      m_brightness(0.0f),
      m_pixels(nullptr),
      m_size(ClampTextureSize(kRequestedSize)),
      m_glowFade(0.0f),
      m_generatedMeanColor{0.0f, 0.0f, 0.0f} {
  // The light gets no ambient part and white diffuse and specular parts, so it lights only
  // surfaces facing it.
  m_kind = kKindSun;
  m_color.Set(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(m_light);
  const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(m_light, GL_AMBIENT, ambient);
  glLightfv(m_light, GL_DIFFUSE, white);
  glLightfv(m_light, GL_SPECULAR, white);
  glGenTextures(1, &m_texture);
  const std::size_t bytes = static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size) * 4u;
  m_pixels = static_cast<unsigned char*>(TrackedAlloc(bytes));
  std::memset(m_pixels, 0, bytes);
  if (withFlares) CreateLensFlares(this);
  // The glow is a registry-owned billboard sharing this sun's texture. Its GL_ONE destination
  // makes each of its passes add light.
  m_glow = new CBillboard3d();
  m_glow->SetName("Sun");
  m_glow->m_texture = m_texture;
  m_glow->m_blendDestination = GL_ONE;
}

CSun::~CSun() {
  glDisable(m_light);
  glDeleteTextures(1, &m_texture);
  TrackedFree(m_pixels);
}

void CSun::Init() {
  m_job.Request();
  m_flareVisibility = 0.0f;
  const float strength = RandomUniform(1.75f, 2.0f);
  m_glowStrength = strength;
  // Strength lies in [1.75, 2], so the ceiling always gives two passes.
  m_glowPasses = static_cast<int>(std::ceil(strength));
  const float b = RandomUniform(0.125f, 0.325f);
  // A b between 0.125 and 0.325 gives a tint brightness of about 0.38 to 1.0.
  m_brightness = b * 3.0769231f;
  // The glow size grows with the distance, so how large it looks depends on b alone. Low detail
  // halves it.
  m_glowSize = b * m_distance;
  if (LowDetail.Get() == 1) m_glowSize *= 0.5f;
  // Near the horizontal plane.
  Vec3 direction = RandomFlattenedDirection(500.0f, 70.0f);
  direction.Scale(m_distance);
  m_position = direction;
  m_glow->m_position = m_position;
}

// A disabled sun keeps a 0.001-sized glow rather than none. Update resizes the glow only while the
// sun is enabled, so the small size holds until re-enabling.
void CSun::SetEnabled(bool enabled) {
  m_enabled = enabled;
  if (enabled) {
    glEnable(m_light);
    m_glow->m_size = m_glowSize;
  } else {
    glDisable(m_light);
    m_glow->m_size = 0.001f;
  }
}

void CSun::Update() {
  CSmartObject::Update();
  QueueBackgroundJob(&m_job);
  if (m_job.NeedsUpload()) {
    BindTextureCounted(m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // At 16-bit colour depth GL_RGBA8 is asked for explicitly, so the glow keeps eight bits per
    // channel; otherwise the generic GL_RGBA is used.
    const GLint internalFormat = g_screen.colourDepth == 16 ? GL_RGBA8 : GL_RGBA;
    BuildMipmaps(GL_TEXTURE_2D, internalFormat, m_size, m_size, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels);
    // The tint is published only when new pixels are uploaded, so it always matches the glow on
    // screen. It is the mean of the inner and outer colours times the brightness.
    Vec3 tint = m_generatedMeanColor;
    tint.Scale(m_brightness);
    m_tint.Publish(tint);
    m_job.MarkUploaded();
  }
  if (m_enabled) {
    // A flicker amplitude of at most 0.0125 varies the size by up to ±1.25 % each frame.
    m_glow->m_size = m_glowSize * RandomTriangular(1.0f - m_flickerAmplitude, 1.0f + m_flickerAmplitude);
    m_glow->m_position = m_position;
    // Each pass draws with fade / passes × strength. At full fade, a strength of 1.8 gives 0.9 per
    // pass, and the two additive passes add up to 1.8.
    const float alpha = m_glowFade / static_cast<float>(m_glowPasses) * m_glowStrength;
    m_glow->m_color.Set(m_color.r, m_color.g, m_color.b, alpha);
  }
  // Flares ramp with the animation frame time, while the glow fades in with the real frame time.
  StepFlareVisibility(static_cast<float>(g_frameClock.AnimationFrameTime()));
}

void CSun::StepFlareVisibility(float dt) {
  if (!m_enabled) {
    m_flareVisibility = 0.0f;
    return;
  }
  // The visibility moves linearly by kFlareFadeRate per second toward 0 when occluded or toward
  // kMaxFlareVisibility when not, and is clamped to that range.
  if (m_occluded) {
    m_flareVisibility -= dt * kFlareFadeRate;
  } else {
    m_flareVisibility += dt * kFlareFadeRate;
  }
  if (m_flareVisibility < 0.0f) m_flareVisibility = 0.0f;
  if (m_flareVisibility > kMaxFlareVisibility) m_flareVisibility = kMaxFlareVisibility;
}

bool CSun::ComputeOccluded() const {
  // A sun outside the view counts as occluded, so its flares fade out too.
  if (PointOutsideView(m_position)) return true;
  const Vec3 eye = g_camera.eye;
  const Vec3 span{m_position.x - eye.x, m_position.y - eye.y, m_position.z - eye.z};
  if (SegmentHitsSphere(eye, span, Vec3{0.0f, 0.0f, 0.0f}, BodyRadius(g_mainPlanet))) return true;
  return g_secondBody != nullptr && SegmentHitsSphere(eye, span, g_secondBody->m_position, BodyRadius(g_secondBody));
}

void CSun::Draw() {
  // GL_POSITION is transformed by the modelview matrix current at this call. It is therefore set
  // on every draw, even with suns hidden, so the lighting follows the current camera.
  const GLfloat position[4] = {m_position.x, m_position.y, m_position.z, 1.0f};
  glLightfv(m_light, GL_POSITION, position);
  if (ShowSuns.Get() != 1) {
    // Flares of a hidden sun would hang where the sun was last drawn.
    m_occluded = true;
    return;
  }
  glPushMatrix();
  m_screenPosition = ProjectToScreen(m_position);
  // Occlusion is only recomputed here. While the job is not ready, m_occluded keeps its last
  // value.
  if (m_job.IsReady() && m_enabled) {
    m_glowFade += FadeInStep();
    Clamp01(m_glowFade);
    m_occluded = ComputeOccluded();
    for (int pass = 0; pass < m_glowPasses; ++pass) m_glow->Draw();
  } else {
    // Zeroing the fade makes the glow fade in again once the next image is ready.
    m_glowFade = 0.0f;
  }
  glPopMatrix();
}

// GenerateSunGlow: a circular glow running from one colour at the centre to
// another at the rim, with faint concentric rings, rays and a cross when their
// switches come up.
void CSun::RunBackgroundTask() {
  float ringDivisor[3], ringAmplitude[3], rayFrequency[3], rayAmplitude[3];
  for (float& k : ringDivisor) k = RandomUniform(1.0f, 4.0f);
  for (float& a : ringAmplitude) a = RandomUniform(0.0f, 0.035f);
  for (float& f : rayFrequency) f = RandomUniform(5.0f, 15.0f);
  for (float& b : rayAmplitude) b = RandomUniform(0.0f, 0.035f);
  // Rings and rays each appear when the draw falls on 5 of the 10 residues, and the cross on 4 of
  // them.
  const bool rings = RandomDraw() % 10 < 5;
  const bool rays = RandomDraw() % 10 < 5;
  const bool cross = RandomDraw() % 10 < 4;
  Vec3 inner, outer;
  RandomColorBetween(inner, 0.75f, 0.85f);
  RandomColorBetween(outer, 0.75f, 0.85f);
  m_generatedMeanColor = Vec3{(inner.x + outer.x) * 0.5f, (inner.y + outer.y) * 0.5f, (inner.z + outer.z) * 0.5f};

  const int size = m_size;
  const float h = static_cast<float>(size) / 2.0f;
  const int middle = size / 2;
  const float e5 = std::exp(5.0f);
  bool complete = true;
  for (int i = 0; i < size; ++i) {
    if (g_taskWorker.StopRequested()) {
      complete = false;
      break;
    }
    unsigned char* out = m_pixels + static_cast<std::size_t>(i) * static_cast<std::size_t>(size) * 4u;
    const float di = static_cast<float>(i) - h;
    for (int j = 0; j < size; ++j) {
      const float dj = static_cast<float>(j) - h;
      // The 0.91 scale stretches the falloff past the square's edge. At an edge midpoint r = 0.91h
      // and p ≈ 0.004. At r = 0.5h, p = (e^2.5 − 1)/e^5 ≈ 0.075, an alpha of about 19. At the
      // centre p ≈ 0.993.
      const float r = m_glowDistanceScale * std::sqrt(dj * dj + di * di);
      const float p = (std::exp(5.0f * (1.0f - r / h)) - 1.0f) / e5;
      float v = p;
      if (rings) {
        // Each of the three ring factors lies between 1 and 1.035, so rings brighten by at most
        // about 11 %. The ray factors below are bounded the same way.
        for (int k = 0; k < 3; ++k) v *= 1.0f + ringAmplitude[k] * std::fabs(std::sin(r / ringDivisor[k]));
      }
      if (rays) {
        const float theta = AngleFromDirection(di, dj) * kDegreesToRadians;
        for (int k = 0; k < 3; ++k) v *= 1.0f + rayAmplitude[k] * std::fabs(std::sin(rayFrequency[k] * theta));
      }
      if (cross) {
        // A cross brightens the middle row by 5 %, the middle column by 10 %, and both
        // three-pixel-wide diagonals by 2.5 %.
        if (i == middle) v *= 1.05f;
        if (j == middle) v *= 1.1f;
        if (std::abs(j - i) < 1.5f) v *= 1.025f;
        if (std::abs(j + i - size) < 1.5f) v *= 1.025f;
      }
      // The colour blends inner toward outer by p alone, and only alpha carries the rings, rays
      // and cross. Beyond r = h, p turns negative, and Clamped255 keeps every channel within
      // 0–255.
      out[0] = static_cast<unsigned char>(Clamped255((inner.x * p + outer.x * (1.0f - p)) * 255.0f));
      out[1] = static_cast<unsigned char>(Clamped255((inner.y * p + outer.y * (1.0f - p)) * 255.0f));
      out[2] = static_cast<unsigned char>(Clamped255((inner.z * p + outer.z * (1.0f - p)) * 255.0f));
      out[3] = static_cast<unsigned char>(Clamped255(v * 255.0f));
      out += 4;
    }
  }
  // A stopped generation leaves m_firstBuild set, but the job is still marked generated.
  if (complete) m_firstBuild = false;
  m_job.MarkGenerated();
}
