/*
 * Defaults for every billboard: no texture, ordinary alpha blending, opaque white, zero size, no
 * outline.
 */
#include "app/objects/billboard.h"

CBillboard::CBillboard()
    : m_size(0.0f),
      m_aspectWidth(0),
      m_aspectHeight(0),
      m_texture(kNoTexture),
      m_blendSource(GL_SRC_ALPHA),
      m_blendDestination(GL_ONE_MINUS_SRC_ALPHA),
      m_showOutline(false) {
  m_color.Set(1.0f, 1.0f, 1.0f, 1.0f);
}
