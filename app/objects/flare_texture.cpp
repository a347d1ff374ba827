#include "app/objects/flare_texture.h"

#include <cmath>

#include "app/render/random.h"
#include "app/render/texture_helpers.h"
#include "app/shell/tracked_alloc.h"
#include "common/random_generator.h"

FlareTextureTable g_flareTextureTable;

CFlareTexture::CFlareTexture() : m_texture(0), m_size(ClampTextureSize(kRequestedSize)), m_pixels(nullptr), m_ring(false) {
  m_kind = kKindFlareTexture;
  glGenTextures(1, &m_texture);
  m_pixels = static_cast<unsigned char*>(
      TrackedAlloc(static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size)));
  FillPixels();
  Upload();
  // More textures than the table holds would overrun it; the extra ones stay
  // out of the flares' choice.
  FlareTextureTable& table = g_flareTextureTable;
  if (table.count < FlareTextureTable::kCapacity) table.entries[table.count++] = {m_texture, m_size, m_size};
}

CFlareTexture::~CFlareTexture() {
  FlareTextureTable& table = g_flareTextureTable;
  for (int i = 0; i < table.count; ++i) {
    if (table.entries[i].texture != m_texture) continue;
    for (int k = i + 1; k < table.count; ++k) table.entries[k - 1] = table.entries[k];
    table.entries[--table.count] = {static_cast<GLuint>(-1), 0, 0};
    break;
  }
  glDeleteTextures(1, &m_texture);
  TrackedFree(m_pixels);
}

void CFlareTexture::Regenerate() {
  FillPixels();
  Upload();
}

// A soft disc whose alpha falls linearly to the rim, or a ring whose alpha
// rises towards 0.9 of the radius and drops to nothing at the rim.
void CFlareTexture::FillPixels() {
  m_ring = RandomDraw() % 2 == 1;
  const bool ring = m_ring;
  RandomFalling(0.0f, ring ? 0.9f : 1.0f);  // drawn for the sequence; the shape does not use it
  const float h = static_cast<float>(m_size) * 0.5f;
  unsigned char* out = m_pixels;
  for (int i = 0; i < m_size; ++i) {
    for (int j = 0; j < m_size; ++j) {
      const float di = static_cast<float>(i) - h;
      const float dj = static_cast<float>(j) - h;
      const float e = std::sqrt(di * di + dj * dj) / h;
      float a;
      if (!ring) {
        a = 1.0f - e;
      } else if (e <= 0.9f) {
        a = e;
      } else {
        a = 0.9f - 9.0f * std::fmin(e - 0.9f, 0.1f);
      }
      float byte = a * 255.0f;
      if (byte < 0.0f) byte = 0.0f;
      if (byte > 255.0f) byte = 255.0f;
      *out++ = static_cast<unsigned char>(byte);
    }
  }
}

void CFlareTexture::Upload() {
  BindTextureCounted(m_texture);
  UploadSquareTexture(GL_ALPHA, m_size, m_pixels, false);
}
