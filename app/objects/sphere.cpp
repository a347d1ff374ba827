/*
 * Draws a mid-grey GLU sphere of m_radius at m_position, with m_detail slices and stacks; the
 * quadric lives exactly as long as the object.
 */
#include "app/objects/sphere.h"

#include <GL/gl.h>
#include <GL/glu.h>

CSphere::CSphere() : m_quadric(gluNewQuadric()), m_radius(1.0f), m_detail(20) {}

CSphere::~CSphere() { gluDeleteQuadric(m_quadric); }

void CSphere::Draw() {
  glPushMatrix();
  glTranslatef(m_position.x, m_position.y, m_position.z);
  glColor3f(0.5f, 0.5f, 0.5f);
  gluSphere(m_quadric, m_radius, m_detail, m_detail);
  glPopMatrix();
}
