#include "app/objects/planet_rings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/gl_shapes.h"
#include "app/render/math_utils.h"
#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/shell/frame_clock.h"
#include "app/shell/tracked_alloc.h"

namespace {

float g_ringSpinAngle = 0.0f;

// Degrees per second of the shared ring spin.
constexpr float kRingSpinRate = 180.0f;

std::size_t PixelBytes(int size) {
  return static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * CPlanetRings::kComponents;
}

// Appends one formatted number to a description text.
void Append(char* text, std::size_t capacity, const char* format, int number) {
  const std::size_t used = std::strlen(text);
  std::snprintf(text + used, capacity - used, format, number);
}

int Min255(int value) { return value < 255 ? value : 255; }

}  // namespace

float RingSpinAngle() { return g_ringSpinAngle; }
void SetRingSpinAngle(float degrees) { g_ringSpinAngle = degrees; }

CPlanetRings::CPlanetRings()
    : m_texture(0),
      m_baseRadius(0.0f),
      m_halfSize(0.0f),
      m_tiltX(0.0f),
      m_tiltZ(0.0f),
      m_alpha(0.0f),
      m_size(ClampTextureSize(512)),
      m_pixels(nullptr) {
  m_visible = false;
  m_description[0] = '\0';
  // Sized once for the longest description: four bands and the fine one.
  SetName("rings                         ");
  m_pixels = static_cast<unsigned char*>(TrackedAlloc(PixelBytes(m_size)));
  std::memset(m_pixels, 0, PixelBytes(m_size));
  glGenTextures(1, &m_texture);
}

CPlanetRings::~CPlanetRings() {
  glDeleteTextures(1, &m_texture);
  TrackedFree(m_pixels);
}

bool CPlanetRings::StopRequested() { return g_taskWorker.StopRequested(); }

void CPlanetRings::Init() {
  m_job.Request();
  if (RandomDraw() % 10 != 0) {
    m_tiltX = RandomTriangular(-90.0f, 90.0f);
    m_tiltZ = RandomTriangular(-90.0f, 90.0f);
  } else {
    m_tiltX = 0.0f;
    m_tiltZ = 0.0f;
  }
  m_halfSize = RandomUniform(2.5f * m_baseRadius, 3.3f * m_baseRadius);
}

void CPlanetRings::Update() {
  QueueBackgroundJob(&m_job);
  if (UploadGeneratedTexture(m_job, m_texture, GL_RGBA, m_size, m_pixels, true) && m_description[0] != '\0')
    SetName(m_description);
}

void CPlanetRings::RunBackgroundTask() {
  GenerateRings();
  m_job.MarkGenerated();
}

void CPlanetRings::GenerateRings() {
  // 1. Earlier rings survive faintly; the very first image starts from black.
  float fade = 0.0f;
  if (m_firstBuild) {
    m_firstBuild = false;
  } else {
    fade = RandomUniform(0.1f, 0.25f);
  }
  const std::size_t bytes = PixelBytes(m_size);
  for (std::size_t i = 0; i < bytes; ++i) {
    m_pixels[i] = static_cast<unsigned char>(static_cast<float>(m_pixels[i]) * fade);
  }

  // 2-3. Three or four bands, each with a stripe count of its own.
  char* description = m_description;
  const std::size_t capacity = sizeof m_description;
  std::snprintf(description, capacity, "rings");
  const int count = RandomInt(3, 4);
  for (int ring = 0; ring < count; ++ring) {
    if (StopRequested()) return;
    Vec3 color;
    RandomColorAtLeast(color, 0.2f);
    color.Normalize();
    color.Scale(RandomUniform(0.1f, 0.25f));
    color.Scale(1.0f - fade);
    int frequency = 0;
    char digits[16];
    do {
      frequency = RandomInt(1, 9);
      std::snprintf(digits, sizeof digits, "%d", frequency);
    } while (std::strstr(description, digits) != nullptr);
    PaintRingBand(frequency, color);
    Append(description, capacity, " %d", frequency);
  }

  // 4. Two times in three a fine band of thirteen stripes on top.
  if (StopRequested()) return;
  if (RandomDraw() % 3 != 0) {
    Vec3 color;
    RandomColorAtLeast(color, 0.2f);
    color.Normalize();
    color.Scale(RandomUniform(0.1f, 0.15f));
    color.Scale(1.0f - fade);
    PaintRingBand(13, color);
    Append(description, capacity, " %d              ", 13);
  }

}

void CPlanetRings::PaintRingBand(int frequency, const Vec3& color) {
  // The band's edges are measured in planet radii, and only their ratio
  // matters in the texture; before the scene has set a radius the worker may
  // already build an image, which must not come out empty (0 / 0).
  const float r = m_baseRadius > 0.0f ? m_baseRadius : 1.0f;
  const float m = static_cast<float>(m_size / 2);
  const float inner = RandomUniform(1.75f * r, 2.0f * r);
  const float outer = RandomUniform(2.5f * r, 3.3f * r);
  const float a = m / outer * inner;  // inner edge in pixels
  const float w = m - a;
  const float stripes = static_cast<float>(frequency) * kPi;

  for (int row = 0; row < m_size; ++row) {
    if (StopRequested()) return;
    const float dy = static_cast<float>(row) - m;
    unsigned char* p = m_pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_size) * kComponents;
    for (int column = 0; column < m_size; ++column, p += kComponents) {
      const float dx = static_cast<float>(column) - m;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < a || d > m) continue;
      const float intensity = std::fabs(std::sin((d - a) / w * stripes)) * 255.0f;
      const int red = static_cast<int>(p[0] + intensity * color.x);
      const int green = static_cast<int>(p[1] + intensity * color.y);
      const int blue = static_cast<int>(p[2] + intensity * color.z);
      p[0] = static_cast<unsigned char>(Min255(red));
      p[1] = static_cast<unsigned char>(Min255(green));
      p[2] = static_cast<unsigned char>(Min255(blue));
      p[3] = static_cast<unsigned char>(Min255(red + green + blue));
    }
  }
}

void CPlanetRings::DrawUnordered() {
  if (!m_job.IsReady() || !m_enabled) {
    m_alpha = 0.0f;
    return;
  }
  m_alpha += FadeInStep();
  Clamp01(m_alpha);

  glDisable(GL_CULL_FACE);
  EnableTexturing(true);
  BindTextureCounted(m_texture);
  EnableBlend();
  glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // Kept within one turn so that a long run loses no precision.
  g_ringSpinAngle = std::fmod(g_ringSpinAngle + static_cast<float>(g_frameClock.AnimationFrameTime()) * kRingSpinRate,
                              360.0f);

  glPushMatrix();
  glRotatef(m_tiltZ, 0.0f, 0.0f, 1.0f);
  glRotatef(m_tiltX, 1.0f, 0.0f, 0.0f);
  glRotatef(g_ringSpinAngle, 0.0f, 1.0f, 0.0f);
  DrawTexturedSquareXZ(m_halfSize);
  glPopMatrix();

  DisableBlend();
  DisableTexturing();
  glEnable(GL_CULL_FACE);
}
