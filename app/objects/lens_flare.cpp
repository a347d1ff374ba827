/*
 * Creates and places lens-flare elements. CreateLensFlares strings flares along the axis with
 * falling brightness. Each CLensFlare constructor picks a random size and a texture from the
 * shared table and creates the billboard that draws it. Update then moves and tints that billboard
 * each frame from the sun's screen position.
 */
#include "app/objects/lens_flare.h"

#include <GL/gl.h>

#include "app/objects/billboard_2d.h"
#include "app/objects/flare_texture.h"
#include "app/objects/sun.h"
#include "app/render/random.h"
#include "app/settings/settings_catalogue.h"
#include "common/random_generator.h"

CLensFlare::CLensFlare(CSun* sun) : m_billboard(nullptr), m_sun(sun), m_position(0.0f), m_brightness(1.0f) {
  m_kind = kKindLensFlare;
  const float size = static_cast<float>(RandomDraw()) * 1.5259254e-6f + 0.01f;
  const FlareTextureTable& table = g_flareTextureTable;
  // The modulo needs a nonzero count, which CreateLensFlares checks before creating any flare.
  const FlareTextureEntry& entry = table.entries[RandomDraw() % table.count];
  m_billboard = new CBillboard2d();
  m_billboard->SetName("Flare");
  m_billboard->m_size = size;
  m_billboard->m_aspectWidth = entry.width;
  m_billboard->m_aspectHeight = entry.height;
  m_billboard->m_texture = entry.texture;
  m_billboard->m_blendSource = GL_SRC_ALPHA;
  m_billboard->m_blendDestination = GL_ONE;
}

void CLensFlare::Update() {
  CSmartObject::Update();
  if (m_sun == nullptr) return;
  const Vec3 s = m_sun->m_screenPosition;
  // Interpolates from the sun's screen point towards (0.5, 0.5, 0). For example, m_position 0.5
  // with the sun at x = 0.1 puts the element at x = 0.3.
  m_billboard->m_position = Vec3{s.x + m_position * (0.5f - s.x), s.y + m_position * (0.5f - s.y),
                                 s.z + m_position * -s.z};
  const Vec3 tint = m_sun->Tint();
  // Switching the flares off (the element-disable cycle) hides them at once.
  const float alpha = ShowLensFlares.Get() == 1 ? m_sun->m_flareVisibility * m_brightness : 0.0f;
  m_billboard->m_color.Set(tint.x, tint.y, tint.z, alpha);
}

void CreateLensFlares(CSun* sun) {
  if (g_flareTextureTable.count == 0) return;
  const int count = RandomInt(10, 15);
  // Flares spread over 4 units, each within half a step of step × (i + 1). With 10 flares the step
  // is 0.4, and the first lands between 0.2 and 0.6.
  const float step = 4.0f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    CLensFlare* flare = new CLensFlare(sun);
    const int u = RandomDraw();
    flare->m_position = -step / 2.0f + static_cast<float>(u) * step / 32767.0f + step * static_cast<float>(i + 1);
    // Brightness falls linearly from 1 for the first flare to 0 for the last. count is at least
    // 10, so count − 1 is never 0.
    flare->m_brightness = 1.0f - static_cast<float>(i) / static_cast<float>(count - 1);
  }
}
