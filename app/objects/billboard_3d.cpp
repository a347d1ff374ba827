/*
 * Draws a quad that faces the camera. The camera's right and up vectors are read from the current
 * modelview, four corners are placed around the position at ± size along them, and the quad is
 * skipped when its sphere is outside the view. The quad is drawn without depth testing, and the
 * depth-test state it found is restored afterwards. For the outline diagnostic, Draw stores the
 * projected corners and DrawOverlay traces them later, so Draw must run first in a frame.
 */
#include "app/objects/billboard_3d.h"

#include <GL/gl.h>

#include "app/render/camera.h"
#include "app/render/render_switches.h"
#include "app/render/texture_helpers.h"

namespace {

// Each corner is centre + size × (±right ± up), so the quad's edge is 2 × size when right and up
// are unit vectors.
Vec3 Corner(const Vec3& centre, float size, const Vec3& right, float rightSign, const Vec3& up, float upSign) {
  return Vec3{centre.x + size * (rightSign * right.x + upSign * up.x),
              centre.y + size * (rightSign * right.y + upSign * up.y),
              centre.z + size * (rightSign * right.z + upSign * up.z)};
}

}  // namespace

CBillboard3d::CBillboard3d() : m_angle(0.0f) { m_kind = kKindBillboard3d; }

void CBillboard3d::Draw() {
  if (m_color.a == 0.0f) return;

  // The camera's right and up vectors are the first two rows of the modelview.
  float m[16];
  // OpenGL stores matrices column-major, so the first row is m[0], m[4], m[8] and the second is
  // m[1], m[5], m[9].
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  const Vec3 right{m[0], m[4], m[8]};
  const Vec3 up{m[1], m[5], m[9]};
  const Vec3& p = m_position;
  const float s = m_size;
  const Vec3 corners[4] = {Corner(p, s, right, -1.0f, up, -1.0f), Corner(p, s, right, 1.0f, up, -1.0f),
                           Corner(p, s, right, 1.0f, up, 1.0f), Corner(p, s, right, -1.0f, up, 1.0f)};
  if (SphereOutsideView(p, s)) return;
  if (m_showOutline) {
    for (int i = 0; i < 4; ++i) m_screenCorners[i] = ProjectToScreen(corners[i]);
  }

  static const float kTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  glPushMatrix();
  EnableTexturing(false);
  BindTextureCounted(m_texture);
  EnableBlend();
  glBlendFunc(m_blendSource, m_blendDestination);
  // The depth-test state is queried rather than assumed, so it can be put back exactly as it was
  // found.
  const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  if (depthTest) glDisable(GL_DEPTH_TEST);
  glColor4f(m_color.r, m_color.g, m_color.b, m_color.a);
  glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(kTexCoords[i][0], kTexCoords[i][1]);
    glVertex3f(corners[i].x, corners[i].y, corners[i].z);
  }
  glEnd();
  if (depthTest) glEnable(GL_DEPTH_TEST);
  DisableBlend();
  DisableTexturing();
  glPopMatrix();
}

void CBillboard3d::DrawOverlay() {
  if (!m_showOutline) return;
  // The overlay projection has (0, 0) at the top left, as the screen corners.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBegin(GL_LINE_LOOP);
  static const int kOrder[4] = {3, 0, 1, 2};
  for (int i : kOrder) glVertex2f(m_screenCorners[i].x, m_screenCorners[i].y);
  glEnd();
}
