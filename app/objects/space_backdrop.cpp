/*
 * The sky sphere has 30 slices, a radius of 2100 and a three-component RGB texture. It is drawn
 * unlit from the inside. Each new image is tinted by one random unit colour and is mixed with what
 * the previous image left in the pixel buffer.
 */
#include "app/objects/space_backdrop.h"

#include <GL/glu.h>

#include "app/render/random.h"

CSpaceBackdrop::CSpaceBackdrop() {
  m_kind = kKindSpaceBackdrop;
  m_detail = 30;
  m_components = 3;
  m_radius = 2100.0f;
  gluQuadricOrientation(m_quadric, GLU_INSIDE);  // the texture faces the viewer inside
  m_lit = false;
  // AllocatePixels sizes the buffer from m_components, so it must run after m_components is set to
  // 3.
  AllocatePixels();
}

void CSpaceBackdrop::SetNoiseParameters(NoiseParams* params) {
  params->size = m_size;
  params->coverage = RandomUniform(0.35f, 0.55f);
  params->roughness = RandomUniform(0.35f, 0.6f);
  params->wrap = true;
  params->bounded = false;
}

void CSpaceBackdrop::Colorize(const unsigned char* noise) {
  Vec3 colour;
  RandomColorAtLeast(colour, 0.001f);
  colour.Normalize();
  const int size = m_size;
  // As a worked example, take old blue 100, noise 200 and colour (0.6, 0, 0.8). Red becomes
  // (100+120)×0.4 = 88, green (88+0)×0.4 = 35, blue (35+160)×0.4 = 78, and green is then cut to
  // 28.
  for (int i = 0; i < size; ++i) {
    // Stopping is checked once per row, so a stop leaves the image partly recoloured.
    if (StopRequested()) return;
    unsigned char* row = m_pixels + static_cast<std::size_t>(i) * static_cast<std::size_t>(size) * 3;
    const unsigned char* noiseRow = noise + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
    for (int j = 0; j < size; ++j) {
      unsigned char* p = row + j * 3;
      const float n = noiseRow[j];
      // Only the old blue survives, so the sky changes slowly.
      p[0] = static_cast<unsigned char>(static_cast<int>((static_cast<float>(p[2]) + n * colour.x) * 0.4f));
      // Green and blue each build on the channel just written rather than on their old values.
      // Each sum is at most 255+255, which scaled by 0.4 gives at most 204 and always fits a byte.
      p[1] = static_cast<unsigned char>(static_cast<int>((static_cast<float>(p[0]) + n * colour.y) * 0.4f));
      p[2] = static_cast<unsigned char>(static_cast<int>((static_cast<float>(p[1]) + n * colour.z) * 0.4f));
      p[1] = static_cast<unsigned char>(static_cast<int>(static_cast<float>(p[1]) * 0.8f));
    }
  }
}
