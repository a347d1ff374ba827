/*
 * Sphere bodies get their textures from a two-thread cycle. Init requests a new image and picks a
 * look. Update queues the worker task and uploads the finished pixels. The worker runs the
 * parameters, then the noise, then Colorize into m_pixels through one static noise buffer shared
 * by every body. Draw shows the texture only once the job is ready, fading it in.
 */
#include "app/objects/sphere_body.h"

#include <cstring>

#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/shell/tracked_alloc.h"

namespace {
unsigned char g_noiseBuffer[kNoiseMaxSize * kNoiseMaxSize];
}

unsigned char* NoiseBuffer() { return g_noiseBuffer; }

CSphereBody::CSphereBody()
    : m_pixels(nullptr), m_components(1), m_size(ClampTextureSize(1024)), m_alpha(0.0f), m_tint{1.0f, 1.0f, 1.0f} {}

CSphereBody::~CSphereBody() {
  if (m_pixels != nullptr) TrackedFree(m_pixels);
}

void CSphereBody::SetTextureSize(int size) { m_size = ClampTextureSize(size); }

void CSphereBody::AllocatePixels() {
  const std::size_t bytes = static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_components);
  m_pixels = static_cast<unsigned char*>(TrackedAlloc(bytes));
  std::memset(m_pixels, 0, bytes);
}

void CSphereBody::Init() {
  m_job.Request();
  Randomize();
}

bool CSphereBody::StopRequested() { return g_taskWorker.StopRequested(); }

void CSphereBody::Update() {
  CTexturedSphere::Update();
  QueueBackgroundJob(&m_job);
  // A one-component buffer is uploaded as an alpha texture and anything else as RGB, so
  // m_components must match what Colorize writes.
  UploadGeneratedTexture(m_job, m_texture, m_components == 1 ? GL_ALPHA : GL_RGB, m_size, m_pixels, false);
}

void CSphereBody::RunBackgroundTask() {
  NoiseParams params;
  // Stopping is checked between the stages, so a stop skips the remaining ones. m_firstBuild is
  // cleared only when Colorize was reached.
  if (!StopRequested()) {
    SetNoiseParameters(&params);
    if (!StopRequested()) {
      GenerateNoiseMap(NoiseBuffer(), params);
      if (!StopRequested()) {
        Colorize(NoiseBuffer());
        m_firstBuild = false;
      }
    }
  }
  // The job is marked generated on every path, whether the worker stopped early or not.
  m_job.MarkGenerated();
}

void CSphereBody::Draw() {
  // Resetting alpha here makes a body fade in from zero again after each new image or after it is
  // re-enabled.
  if (!m_job.IsReady() || !m_enabled) {
    m_alpha = 0.0f;
    return;
  }
  // FadeInStep adds, for example, 1/180 per frame at 60 fps. While alpha is below 1 the sphere is
  // alpha-blended; at 1 blending stays off.
  m_alpha += FadeInStep();
  if (m_alpha < 0.0f) m_alpha = 0.0f;
  if (m_alpha > 1.0f) m_alpha = 1.0f;
  if (m_alpha < 1.0f) {
    EnableBlend();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glColor4f(m_tint.x, m_tint.y, m_tint.z, m_alpha);
  // Unlit, opaque and untinted (the sky), the texture is shown as it is:
  // replacing rather than modulating by white gives the same pixels for less of
  // a software renderer's work, over the whole window.
  const bool plain = !m_lit && !m_translucent && m_alpha >= 1.0f && m_tint.x == 1.0f && m_tint.y == 1.0f &&
                     m_tint.z == 1.0f;
  if (plain) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  DrawTexturedSphere();
  if (plain) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (m_alpha < 1.0f) DisableBlend();
}

void CSphereBody::SetNoiseParameters(NoiseParams* params) {
  params->size = m_size;
  params->coverage = RandomUniform(0.35f, 0.55f);
  // The default roughness range, 0.2 to 0.7, is wider than the backdrop's.
  params->roughness = RandomUniform(0.2f, 0.7f);
  params->wrap = true;
  params->bounded = false;
}
