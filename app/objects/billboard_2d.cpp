#include "app/objects/billboard_2d.h"

#include <GL/gl.h>

#include "app/render/render_switches.h"
#include "app/render/texture_helpers.h"
#include "app/shell/screen_metrics.h"

CBillboard2d::CBillboard2d() { m_kind = kKindBillboard2d; }

void CBillboard2d::DrawOverlay() {
  // A billboard at alpha 0, or parked at x = 0 exactly, is hidden.
  if (m_color.a == 0.0f || m_position.x == 0.0f) return;

  const float width = static_cast<float>(g_screen.drawingWidth);
  const float height = static_cast<float>(g_screen.drawingHeight);
  // Half extents in window widths and window heights; the quad keeps the
  // aspect's proportions in pixels.
  const float half = m_size * 0.5f;
  const float halfH = width * (static_cast<float>(m_aspectHeight) * half / static_cast<float>(m_aspectWidth)) / height;
  const float cx = m_position.x;
  const float cy = 1.0f - m_position.y;
  const float corners[4][2] = {
      {cx - half, cy - halfH}, {cx + half, cy - halfH}, {cx + half, cy + halfH}, {cx - half, cy + halfH}};
  static const float kTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

  // The overlay pass leaves the modelview at identity; only the projection
  // changes, to a unit square with its origin at the bottom left.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);

  if (m_showOutline) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    for (const auto& corner : corners) glVertex2f(corner[0], corner[1]);
    glEnd();
  }

  EnableBlend();
  glBlendFunc(m_blendSource, m_blendDestination);
  EnableTexturing(false);
  BindTextureCounted(m_texture);
  glColor4f(m_color.r, m_color.g, m_color.b, m_color.a);
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(kTexCoords[i][0], kTexCoords[i][1]);
    glVertex2f(corners[i][0], corners[i][1]);
  }
  glEnd();

  DisableTexturing();
  DisableBlend();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}
