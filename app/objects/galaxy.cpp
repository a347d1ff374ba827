/*
 * Builds and shows a procedurally painted spiral galaxy. Init requests a new picture and picks
 * orientation, size and a direction off the horizontal. Update queues the background job to the
 * worker and uploads the pixel buffer once it is generated. On the worker, GenerateGalaxy dims the
 * previous buffer and scatters points along spiral arms. Draw stays hidden until the job reports
 * ready, then fades the square in.
 */
#include "app/objects/galaxy.h"

#include <cmath>
#include <cstring>

#include "app/render/gl_shapes.h"
#include "app/render/math_utils.h"
#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/tracked_alloc.h"
#include "common/random_generator.h"

namespace {

// Saturating byte add, so overlapping points brighten a texel up to 255 rather than wrapping
// around.
unsigned char AddClamped(unsigned char byte, int amount) {
  const int sum = byte + amount;
  if (sum < 0) return 0;
  if (sum > 255) return 255;
  return static_cast<unsigned char>(sum);
}

}  // namespace

float TanRadius(float x) {
  static const float kAtanSix = std::atan(6.0f);
  const float u = RandomUnit();
  // The tangent curve crowds values near 0. For example, u = 0.5 gives about 0.14 x, and only u =
  // 1 reaches x.
  const float r = x * std::tan(u * kAtanSix) / 6.0f;
  return r > x ? x : r;  // tan(atan 6) may come out a hair above 6 in floats
}

CGalaxy::CGalaxy(float distance)
    : m_texture(0),
      m_rotationX(0.0f),
      m_rotationY(0.0f),
      m_rotationZ(0.0f),
      m_size(0.0f),
      m_distance(distance),
      m_pixels(nullptr),
      m_textureSize(ClampTextureSize(512)),
      m_alpha(0.0f) {
  m_kind = kKindGalaxy;
  glGenTextures(1, &m_texture);
  // Three bytes per texel, so at a size of 512 the buffer holds 786,432 bytes. It is zeroed so
  // that the first picture starts from black.
  const std::size_t bytes = static_cast<std::size_t>(m_textureSize) * static_cast<std::size_t>(m_textureSize) * 3u;
  m_pixels = static_cast<unsigned char*>(TrackedAlloc(bytes));
  std::memset(m_pixels, 0, bytes);
}

CGalaxy::~CGalaxy() {
  glDeleteTextures(1, &m_texture);
  TrackedFree(m_pixels);
}

void CGalaxy::Init() {
  m_job.Request();
  m_rotationX = static_cast<float>(RandomDraw() % 360);
  m_rotationY = static_cast<float>(RandomDraw() % 360);
  m_rotationZ = static_cast<float>(RandomDraw() % 360);
  // The edge is 35–75 % of the distance, and half that in low detail.
  m_size = m_distance * RandomUniform(0.35f, 0.75f);
  if (LowDetail.Get() == 1) m_size *= 0.5f;
  // Well above or below the horizontal band where the suns and the planet are.
  Vec3 direction;
  // Before normalising, y is 30–75 against 100–500 on the other two axes, so the elevation runs
  // from about 2° to 28°, above or below at random.
  direction.x = RandomUniform(100.0f, 500.0f);
  direction.y = RandomUniform(30.0f, 75.0f);
  direction.z = RandomUniform(100.0f, 500.0f);
  RandomSign(direction.x);
  RandomSign(direction.y);
  RandomSign(direction.z);
  direction.Normalize();
  direction.Scale(m_distance);
  m_position = direction;
}

void CGalaxy::Update() {
  QueueBackgroundJob(&m_job);
  UploadGeneratedTexture(m_job, m_texture, GL_RGB, m_textureSize, m_pixels, true);
}

void CGalaxy::RunBackgroundTask() {
  GenerateGalaxy();
  m_job.MarkGenerated();
}

void CGalaxy::GenerateGalaxy() {
  // Returns before the buffer is dimmed when the worker is stopping.
  if (g_taskWorker.StopRequested()) return;
  const int size = m_textureSize;
  const int arms = RandomInt(2, 5);
  // The total twist of 360–625 degrees is shared among the arms. Sigma, drawn from it, scatters
  // each point up to ±twist degrees off its arm, mostly close to it.
  const float twist = RandomUniform(360.0f, 625.0f) / static_cast<float>(arms);
  const int points = RandomInt(80000, 100000);
  float winding = RandomUniform(0.75f, 2.0f);
  // Galaxies with two or three arms wind 1.5 times tighter, at 1.125–3 degrees per pixel of
  // radius.
  if (arms <= 3) winding *= 1.5f;
  const float armSpacing = 360.0f / static_cast<float>(arms);
  const float half = static_cast<float>(size) * 0.5f;

  // The previous picture shows through faintly; the first starts from black.
  float fade = 0.0f;
  if (m_firstBuild) {
    m_firstBuild = false;
  } else {
    fade = RandomUniform(0.2f, 0.35f);
  }
  const int bytes = size * size * 3;
  // Each old byte keeps 20–35 % of its value. On the first build fade is 0, which clears the
  // buffer.
  for (int i = 0; i < bytes; ++i) m_pixels[i] = static_cast<unsigned char>(static_cast<float>(m_pixels[i]) * fade);

  Vec3 inner, outer;
  RandomColorBetween(inner, 0.35f, 0.5f);
  RandomColorBetween(outer, 0.325f, 0.475f);
  // New points weigh less when more of the old picture remains. For example, a channel of 0.5 with
  // fade 0.3 adds 35 per hit.
  inner.Scale(100.0f * (1.0f - fade));
  outer.Scale(100.0f * (1.0f - fade));
  const int innerRgb[3] = {static_cast<int>(inner.x), static_cast<int>(inner.y), static_cast<int>(inner.z)};
  const int outerRgb[3] = {static_cast<int>(outer.x), static_cast<int>(outer.y), static_cast<int>(outer.z)};

  const int centre = size / 2;
  // Keeps the modulo below from dividing by zero when the texture is smaller than 2 pixels.
  const int halfWhole = static_cast<int>(half) > 0 ? static_cast<int>(half) : 1;
  for (int p = 0; p < points; ++p) {
    if (g_taskWorker.StopRequested()) return;
    const float rho = TanRadius(half);
    float sigma = TanRadius(twist);
    RandomSign(sigma);
    const int arm = RandomDraw() % arms;
    // The angle in degrees is the arm's base angle, plus a spiral term that grows with radius,
    // plus the scatter. For example, arm 1 of 4 with rho 100, winding 1 and sigma 10 gives 90 +
    // 100 + 10 = 200 degrees.
    const float angle = (static_cast<float>(arm) * armSpacing + rho * winding + sigma) * kDegreesToRadians;
    int row = static_cast<int>(static_cast<float>(centre) + rho * std::cos(angle));
    int column = static_cast<int>(static_cast<float>(centre) + rho * std::sin(angle));
    // rho never exceeds half, but centre + half can still equal size, so the clamp keeps the index
    // inside the buffer.
    ClampInt(row, 0, size - 1);
    ClampInt(column, 0, size - 1);
    // Outer points take the second colour more often.
    const int* rgb = static_cast<float>(RandomDraw() % halfWhole) < rho ? outerRgb : innerRgb;
    unsigned char* pixel = m_pixels + (static_cast<std::size_t>(row) * size + column) * 3;
    for (int c = 0; c < 3; ++c) pixel[c] = AddClamped(pixel[c], rgb[c]);
  }
}

void CGalaxy::Draw() {
  if (!m_job.IsReady() || !m_enabled) {
    m_alpha = 0.0f;
    return;
  }
  // Alpha climbs each drawn frame and resets to 0 whenever the galaxy is hidden, so each new
  // picture fades in from nothing.
  m_alpha += FadeInStep();
  Clamp01(m_alpha);

  glPushMatrix();
  // Culling is off so that the square shows from either side whatever the rotation. It is switched
  // back on after drawing.
  glDisable(GL_CULL_FACE);
  EnableTexturing(true);
  BindTextureCounted(m_texture);
  EnableBlend();
  // Dark texels leave the sky behind as it is; bright ones cover it.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glColor4f(1.0f, 1.0f, 1.0f, m_alpha);

  glTranslatef(m_position.x, m_position.y, m_position.z);
  glRotatef(m_rotationX, 1.0f, 0.0f, 0.0f);
  glRotatef(m_rotationY, 0.0f, 1.0f, 0.0f);
  glRotatef(m_rotationZ, 0.0f, 0.0f, 1.0f);

  // The call takes half the edge, so m_size stays the full edge.
  DrawTexturedSquareXZ(m_size * 0.5f);

  DisableBlend();
  DisableTexturing();
  glEnable(GL_CULL_FACE);
  glPopMatrix();
}
