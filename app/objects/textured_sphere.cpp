/*
 * Adds a texture and a spin to the base sphere. Update turns the spin angle with animation time,
 * and DrawTexturedSphere draws with that angle, switching lighting and blending by the two flags.
 */
#include "app/objects/textured_sphere.h"

#include <GL/glu.h>

#include "app/render/render_switches.h"
#include "app/render/texture_helpers.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"

CTexturedSphere::CTexturedSphere() : m_texture(0), m_spinAngle(0.0f), m_spinRate(0.0f), m_lit(true), m_translucent(false) {
  glGenTextures(1, &m_texture);
  // GLU generates no texture coordinates for gluSphere without this.
  gluQuadricTexture(m_quadric, GL_TRUE);
}

CTexturedSphere::~CTexturedSphere() { glDeleteTextures(1, &m_texture); }

void CTexturedSphere::Update() {
  CSmartObject::Update();
  // At 30 degrees per second, a 0.5 s frame adds 15°; the angle is never wrapped.
  m_spinAngle += static_cast<float>(g_frameClock.AnimationFrameTime()) * m_spinRate;
}

void CTexturedSphere::DrawTexturedSphere() {
  glPushMatrix();
  glTranslatef(m_position.x, m_position.y, m_position.z);
  glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
  glRotatef(m_spinAngle, 0.0f, 1.0f, 0.0f);
  EnableTexturing(true);
  if (m_lit) EnableLighting();
  BindTextureCounted(m_texture);
  if (m_translucent) {
    EnableBlend();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Under low detail the inner faces are skipped, so a translucent sphere's far side doesn't
    // show through.
    if (LowDetail.Get() != 1) {
      gluQuadricOrientation(m_quadric, GLU_INSIDE);
      gluSphere(m_quadric, m_radius, m_detail, m_detail);
    }
    gluQuadricOrientation(m_quadric, GLU_OUTSIDE);
    gluSphere(m_quadric, m_radius, m_detail, m_detail);
    DisableBlend();
  } else {
    gluSphere(m_quadric, m_radius, m_detail, m_detail);
  }
  // Lighting is switched off even when m_lit was false.
  DisableLighting();
  DisableTexturing();
  glPopMatrix();
}
