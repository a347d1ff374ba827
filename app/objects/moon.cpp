/*
 * Sets up a small moon body. The constructor fixes its detail, three colour components and a
 * 32-pixel texture, places it at random and allocates the pixels. Colorize recolours the texture
 * from a noise image, using a new dim base colour plus a channel-rotated trace of the previous
 * colouring.
 */
#include "app/objects/moon.h"

#include "app/render/random.h"

CMoon::CMoon() : m_baseColor{0.0f, 0.0f, 0.0f} {
  m_kind = kKindMoon;
  m_detail = 15;
  m_components = 3;
  SetTextureSize(32);
  Randomize();
  AllocatePixels();
}

void CMoon::Randomize() {
  m_radius = RandomUniform(5.0f, 11.0f);
  Vec3 direction = RandomFlattenedDirection(5.0f, 3.0f);  // near the equatorial plane
  // The moon stands 501–590 units from the origin.
  direction.Scale(RandomUniform(501.0f, 590.0f));
  m_position = direction;
}

void CMoon::Colorize(const unsigned char* noise) {
  const int oldR = static_cast<int>(m_baseColor.x * 255.0f);
  const int oldG = static_cast<int>(m_baseColor.y * 255.0f);
  const int oldB = static_cast<int>(m_baseColor.z * 255.0f);
  Vec3 base;
  RandomColorAtLeast(base, 0.001f);
  base.Normalize();
  base.Scale(0.15f);
  m_baseColor = base;
  const float aR = static_cast<float>(static_cast<int>(base.x * 255.0f));
  const float aG = static_cast<float>(static_cast<int>(base.y * 255.0f));
  const float aB = static_cast<float>(static_cast<int>(base.z * 255.0f));
  Vec3 detail;
  RandomColorAtLeast(detail, 0.001f);
  detail.Normalize();
  detail.Scale(0.255f);
  const int pixels = m_size * m_size;
  for (int i = 0; i < pixels; ++i) {
    unsigned char* p = m_pixels + i * 3;
    const float n = noise[i];
    // The cast wraps the difference modulo 256, so a channel below the old base gives a large
    // value, not a negative one.
    const float dR = static_cast<unsigned char>(p[0] - oldR);
    const float dG = static_cast<unsigned char>(p[1] - oldG);
    const float dB = static_cast<unsigned char>(p[2] - oldB);
    // Base, plus 0.3825 × the old detail of another channel, plus noise × detail. With noise 255
    // and detail up to 0.255, the noise term reaches 65.
    p[0] = static_cast<unsigned char>(static_cast<int>(aR + 0.3825f * dB + n * detail.x));
    p[1] = static_cast<unsigned char>(static_cast<int>(aG + n * detail.y + 0.3825f * dR));
    p[2] = static_cast<unsigned char>(static_cast<int>(aB + n * detail.z + 0.3825f * dG));
  }
}
