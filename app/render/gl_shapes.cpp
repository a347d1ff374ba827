/*
 * Sends one textured quad in immediate mode; its corners run counter-clockwise seen from +y.
 */
#include "app/render/gl_shapes.h"

#include <GL/gl.h>

void DrawTexturedSquareXZ(float half) {
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-half, 0.0f, half);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(half, 0.0f, half);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(half, 0.0f, -half);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-half, 0.0f, -half);
  glEnd();
}
