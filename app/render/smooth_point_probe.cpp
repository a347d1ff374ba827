/*
 * Draws two smoothed white points into a black corner of the viewport, reads the pixels back and
 * compares them with the ideal hard discs. The corner's old pixels are saved first and drawn back
 * afterwards. The result is cached by SmoothPointsAreDiscs on its first call.
 */
#include "app/render/smooth_point_probe.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace {

constexpr int kWidth = 16, kHeight = 8;  // pixels of the probe's corner of the buffer

struct ProbePoint {
  float size;
  float x, y;
};
// Worked case: the 1.3 point has radius 1 and covers the four pixels around (12, 4), whose centres
// lie about 0.71 away. The 3.3 point has radius 1.65 and covers twelve pixels, the offsets (±0.5,
// ±0.5) and (±1.5, ±0.5) either way round.
const ProbePoint kPoints[] = {{3.3f, 4.0f, 4.0f}, {1.3f, 12.0f, 4.0f}};

bool Inside(const ProbePoint& point, int x, int y) {
  const float r = SmoothPointRadius(point.size);
  const float dx = x + 0.5f - point.x, dy = y + 0.5f - point.y;
  return dx * dx + dy * dy <= r * r;
}

// Each point's disc at full colour, nothing else.
bool AreTheDiscs(const std::vector<GLubyte>& rgba) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = Inside(kPoints[0], x, y) || Inside(kPoints[1], x, y);
      const GLubyte* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
      for (int c = 0; c < 3; ++c) {
        // Only red, green and blue are compared; alpha is not looked at.
        if (p[c] != (inside ? 255 : 0)) return false;
      }
    }
  }
  return true;
}

// Zero row lengths and skips with alignment 1 make both transfers read and write the vectors as
// tightly packed 16 × 8 RGBA rows.
void SetPixelStoreDefaults() {
  for (const GLenum name : {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_UNPACK_ROW_LENGTH,
                            GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS})
    glPixelStorei(name, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

}  // namespace

float SmoothPointRadius(float pointSize) { return pointSize <= 2.0f ? 1.0f : pointSize / 2.0f; }

bool LookWhetherSmoothPointsAreDiscs() {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // A viewport smaller than the probe's corner cannot hold the test, so the answer is then no
  // discs.
  if (viewport[2] < kWidth || viewport[3] < kHeight) return false;
  std::vector<GLubyte> saved(kWidth * kHeight * 4), drawn(kWidth * kHeight * 4);

  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Together with the orthographic projection this maps one unit to one pixel, so the points land
  // on pixel corners.
  glViewport(viewport[0], viewport[1], kWidth, kHeight);
  SetPixelStoreDefaults();
  glReadPixels(viewport[0], viewport[1], kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());

  // Nothing but the points themselves on black.
  for (const GLenum feature : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_1D, GL_TEXTURE_2D,
                               GL_LIGHTING, GL_FOG, GL_COLOR_LOGIC_OP, GL_DITHER, GL_COLOR_MATERIAL})
    glDisable(feature);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_FALSE);
  // The scissor keeps the clear to the probe's corner of the buffer.
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport[0], viewport[1], kWidth, kHeight);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_POINT_SMOOTH);
  glColor4f(1, 1, 1, 1);
  for (const ProbePoint& point : kPoints) {
    glPointSize(point.size);
    glBegin(GL_POINTS);
    glVertex2f(point.x, point.y);
    glEnd();
  }
  glReadPixels(viewport[0], viewport[1], kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());

  // The pixels as they were.
  glPixelZoom(1, 1);
  // This is the bottom-left of the corner. The features are still disabled here, so the saved
  // pixels are written back unchanged.
  glRasterPos2i(0, 0);
  glDrawPixels(kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());

  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();  // the matrix mode, the viewport and everything else as before
  return AreTheDiscs(drawn);
}

bool SmoothPointsAreDiscs() {
  // Initialised once, on the first call, on whatever context is current then.
  static const bool discs = LookWhetherSmoothPointsAreDiscs();
  return discs;
}
