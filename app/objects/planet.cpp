/*
 * Configures and colours a planet body. The constructor fixes detail and three colour components,
 * then randomises the radius and, for the first planet only, a grey specular highlight and
 * shininess, before allocating pixels. SetNoiseParameters asks for a wrapping noise image. On the
 * worker thread, Colorize blends that noise over the previous surface image. Draw switches the
 * specular material on around the shared sphere drawing and resets it afterwards.
 */
#include "app/objects/planet.h"

#include <cstdio>

#include "app/render/random.h"
#include "app/settings/settings_catalogue.h"

namespace {

// Clamps a colour sum to 0–255 instead of letting it wrap.
unsigned char ToByte(float value) {
  if (value <= 0.0f) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<unsigned char>(value);
}

}  // namespace

CPlanet::CPlanet(bool second)
    : m_specular{0.0f, 0.0f, 0.0f}, m_shininess(0.0f), m_second(second), m_baseColor{0.0f, 0.0f, 0.0f} {
  m_kind = kKindPlanet;
  m_detail = 35;
  m_components = 3;
  Randomize();
  AllocatePixels();
}

void CPlanet::Randomize() {
  int upper = LowDetail.Get() == 1 ? 130 : 150;
  // The second planet's radius runs from 90 up to 2,600, or 3,000 at full detail, and it keeps
  // zero specular settings.
  if (m_second) upper *= 20;
  m_radius = static_cast<float>(RandomInt(90, upper));
  if (m_second) return;
  const float grey = RandomUniform(0.1f, 0.25f);
  m_specular = Vec3{grey, grey, grey};
  m_shininess = RandomUniform(5.0f, 32.0f);
  char text[128];
  std::snprintf(text, sizeof text, "spec %s, shiny %f             ", m_specular.Format(), m_shininess);
  SetName(text);
}

void CPlanet::SetNoiseParameters(NoiseParams* params) {
  params->size = m_size;
  // The first image covers more of the sphere.
  params->coverage = m_firstBuild ? RandomUniform(0.75f, 0.95f) : RandomUniform(0.55f, 0.75f);
  params->roughness = RandomUniform(0.2f, 0.7f);
  params->wrap = true;
  params->bounded = false;
}

void CPlanet::Colorize(const unsigned char* noise) {
  const int size = m_size;
  if (m_firstBuild) {
    const int bytes = size * size * 3;
    // The very first image starts from faint random values of 0–14 per channel instead of black.
    for (int i = 0; i < bytes; ++i) m_pixels[i] = static_cast<unsigned char>(RandomInt(0, 14));
  }
  const int oldR = static_cast<int>(m_baseColor.x * 255.0f);
  const int oldG = static_cast<int>(m_baseColor.y * 255.0f);
  const int oldB = static_cast<int>(m_baseColor.z * 255.0f);

  const float t = RandomUniform(0.05f, 0.25f);
  Vec3 base;
  RandomColorAtLeast(base, 0.001f);
  base.Normalize();
  base.Scale(t);
  m_baseColor = base;
  const float aR = static_cast<float>(static_cast<int>(base.x * 255.0f));
  const float aG = static_cast<float>(static_cast<int>(base.y * 255.0f));
  const float aB = static_cast<float>(static_cast<int>(base.z * 255.0f));

  // The remaining 1 − t splits into s for the carried-over detail and d for the new one. For
  // example, t = 0.15 and a draw of 0.6 give s = 0.51 and d = 0.34. On the first build s is 0.
  const float rest = 1.0f - t;
  float s = rest * RandomUniform(0.5f, 0.7f);
  if (m_firstBuild) s = 0.0f;
  const float d = rest - s;
  Vec3 detail;
  RandomColorAtLeast(detail, 0.001f);
  detail.Normalize();
  detail.Scale(d);
  // Noise at or below the threshold keeps the old detail instead of adding new. The first build's
  // lower threshold lets more texels take new noise.
  const int threshold = m_firstBuild ? RandomInt(0, 49) : RandomInt(0, 124);

  // Towards the poles the new detail fades out quadratically.
  const float band = static_cast<float>(size) * 0.1f;
  for (int i = 0; i < size; ++i) {
    // Returns partway through when the worker must stop, leaving the remaining rows as they were.
    if (StopRequested()) return;
    float f = 1.0f;
    // With size 256 the band is 25.6 rows deep, so row 10 gets f ≈ 0.39 and g ≈ 0.15.
    if (static_cast<float>(i) < band) {
      f = static_cast<float>(i) / band;
    } else if (static_cast<float>(i) > static_cast<float>(size) - band) {
      f = static_cast<float>(size - i) / band;
    }
    const float g = f * f;
    unsigned char* row = m_pixels + static_cast<std::size_t>(i) * static_cast<std::size_t>(size) * 3;
    const unsigned char* noiseRow = noise + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
    for (int j = 0; j < size; ++j) {
      unsigned char* p = row + j * 3;
      const float dR = static_cast<unsigned char>(p[0] - oldR);
      const float dG = static_cast<unsigned char>(p[1] - oldG);
      const float dB = static_cast<unsigned char>(p[2] - oldB);
      // The old detail comes back with its colour channels rotated.
      float r = aR + s * dB, gr = aG + s * dR, b = aB + s * dG;
      const int n = noiseRow[j];
      if (n > threshold) {
        const float k = static_cast<float>(n) * g;
        r += k * detail.x;
        gr += k * detail.y;
        b += k * detail.z;
      } else {
        r += d * dR;
        gr += d * dG;
        b += d * dB;
      }
      p[0] = ToByte(r);
      p[1] = ToByte(gr);
      p[2] = ToByte(b);
    }
  }
}

void CPlanet::Draw() {
  // The second planet never gets the highlight.
  const bool shiny = ShinyPlanets.Get() == 1 && !m_second;
  if (shiny) {
    const GLfloat specular[4] = {m_specular.x, m_specular.y, m_specular.z, 1.0f};
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m_shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  }
  CSphereBody::Draw();
  if (shiny) {
    // The reset keeps the highlight from carrying over to whatever is drawn next.
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  }
}
