/*
 * Makes the cloud shell a single-channel, translucent sphere body at detail 40. Randomize picks a
 * pale tint and a spin rate and switches the layer off when the draw gives 9. Colorize mixes the
 * decayed old alpha with the new noise, thins the new clouds towards the poles and keeps a minimum
 * alpha.
 */
#include "app/objects/clouds.h"

#include "app/render/random.h"

CClouds::CClouds() {
  m_kind = kKindClouds;
  m_detail = 40;
  m_components = 1;
  m_translucent = true;
  Randomize();
  AllocatePixels();
}

void CClouds::Randomize() {
  RandomColorAtLeast(m_tint, 0.75f);  // pale
  m_spinRate = RandomUniform(0.85f, 1.45f);
  SetEnabled(RandomInt(0, 9) != 9);
}

void CClouds::SetNoiseParameters(NoiseParams* params) {
  params->size = m_size;
  // The first build draws a denser coverage, because it has no older clouds to fall back on.
  params->coverage = m_firstBuild ? RandomUniform(0.5f, 0.7f) : RandomUniform(0.35f, 0.65f);
  params->roughness = RandomUniform(0.3f, 0.7f);
  params->wrap = true;
  params->bounded = false;
}

void CClouds::Colorize(const unsigned char* noise) {
  const int size = m_size;
  // A decay of 0 on the first build discards the zeroed buffer entirely.
  const float decay = m_firstBuild ? 0.0f : RandomUniform(0.55f, 0.75f);
  const float band = static_cast<float>(size) * 0.2f;
  for (int i = 0; i < size; ++i) {
    if (StopRequested()) return;
    float f = 1.0f;
    if (static_cast<float>(i) < band) {
      f = static_cast<float>(i) / band;
    } else if (static_cast<float>(i) > static_cast<float>(size) - band) {
      f = static_cast<float>(size - i) / band;
    }
    // Squared taper, so new clouds thin out quickly near the poles.
    const float g = f * f;
    unsigned char* row = m_pixels + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
    const unsigned char* noiseRow = noise + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
    for (int j = 0; j < size; ++j) {
      int a = static_cast<int>(static_cast<float>(row[j]) * decay);
      // Example: old 200 with decay 0.6 gives 120. New noise 150 beats 120 and, with g = 1,
      // becomes 150; noise 100 loses, and 120 stays.
      if (a < noiseRow[j]) a = static_cast<int>(g * static_cast<float>(noiseRow[j]));
      if (a < kLeastCloudAlpha) a = kLeastCloudAlpha;
      row[j] = static_cast<unsigned char>(a);
    }
  }
}
