/*
 * Keeps the one luminance texture that all asteroids share, along with the tint drawn for each
 * field. The constructor sizes and zeroes the pixel buffer. Init requests a new image and picks
 * the tint. Update hands the job to the background worker and uploads the image once it is
 * generated. On the worker, RunBackgroundTask writes the image into m_pixels and then marks the
 * job. The buffer holds the previous image while the next one is being made, which is what lets
 * each image blend over the last.
 */
#include "app/objects/asteroid_texture.h"

#include <cstring>

#include "app/objects/sphere_body.h"
#include "app/render/random.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/shell/tracked_alloc.h"
#include "common/noise_map.h"
#include "common/random_generator.h"

CAsteroidTexture::CAsteroidTexture()
    : m_texture(0), m_size(ClampTextureSize(kRequestedSize)), m_pixels(nullptr), m_tint{0.0f, 0.0f, 0.0f} {
  m_kind = kKindAsteroidTexture;
  glGenTextures(1, &m_texture);
  const std::size_t bytes = static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size);
  m_pixels = static_cast<unsigned char*>(TrackedAlloc(bytes));
  std::memset(m_pixels, 0, bytes);
}

CAsteroidTexture::~CAsteroidTexture() {
  glDeleteTextures(1, &m_texture);
  TrackedFree(m_pixels);
}

void CAsteroidTexture::Init() {
  m_job.Request();
  m_tint.x = RandomUniform(0.3f, 0.55f);
  m_tint.y = RandomUniform(0.3f, 0.55f);
  m_tint.z = RandomUniform(0.3f, 0.55f);
}

void CAsteroidTexture::Update() {
  QueueBackgroundJob(&m_job);
  UploadGeneratedTexture(m_job, m_texture, GL_LUMINANCE, m_size, m_pixels, false);
}

void CAsteroidTexture::RunBackgroundTask() {
  GenerateAsteroidTexture();
  m_job.MarkGenerated();
}

void CAsteroidTexture::GenerateAsteroidTexture() {
  // The stop checks here, after blending and on every row let a stop request end the work early,
  // leaving m_pixels partly updated.
  if (g_taskWorker.StopRequested()) return;
  NoiseParams params;
  params.size = m_size;
  params.coverage = RandomUniform(0.5f, 1.0f);
  params.roughness = RandomTriangular(0.01f, 0.75f);
  params.wrap = true;
  params.bounded = false;
  unsigned char* noise = NoiseBuffer();
  GenerateNoiseMap(noise, params);

  // Keep part of the old image; the very first one is noise alone.
  float keep = 0.0f;
  if (m_firstBuild) {
    m_firstBuild = false;
  } else {
    // Example: with noise 200, an old pixel 100 and keep 0.5, the pixel becomes 150.
    keep = RandomUniform(0.3f, 0.7f);
  }
  const int count = m_size * m_size;
  for (int i = 0; i < count; ++i) {
    m_pixels[i] = static_cast<unsigned char>(static_cast<float>(noise[i]) * (1.0f - keep) +
                                             static_cast<float>(m_pixels[i]) * keep);
  }
  if (g_taskWorker.StopRequested()) return;

  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += m_pixels[i];
  // The mean is truncated to an integer and centres the grain used in the polar bands.
  const int mean = static_cast<int>(sum / count);
  // A fifth of the rows at each edge; at size 512 that is 102.4 rows.
  const float band = static_cast<float>(m_size) * 0.2f;

  // Fade the polar bands into grain around the mean brightness.
  for (int j = 0; j < m_size; ++j) {
    if (g_taskWorker.StopRequested()) return;
    float w = 1.0f;
    if (static_cast<float>(j) < band) {
      w = static_cast<float>(j) / band;
      // Squared ramp: row 51 of 512 gets (51/102.4)² ≈ 0.25, so about three quarters grain; row 0
      // is all grain.
      w *= w;
    } else if (static_cast<float>(j) > static_cast<float>(m_size) - band) {
      w = static_cast<float>(m_size - j) / band;
      w *= w;
    }
    unsigned char* row = m_pixels + static_cast<std::size_t>(j) * m_size;
    for (int i = 0; i < m_size; ++i) {
      // Grain lies within mean ± 15 before clamping to a byte.
      int v = RandomDraw() % 31 + mean - 15;
      if (v < 0) v = 0;
      if (v > 255) v = 255;
      row[i] = static_cast<unsigned char>(static_cast<float>(v) * (1.0f - w) + static_cast<float>(row[i]) * w);
    }
  }
}
