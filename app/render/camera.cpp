/*
 * Keeps the one global camera and its GL set-up. ApplyCamera loads both matrices and then extracts
 * the frustum planes from their product. The two outside-view tests read only those planes, so
 * they hold for the matrices in place when ExtractFrustumPlanes last ran. ProjectToScreen uses
 * whatever matrices are current, and SetOverlayProjection replaces them with a flat screen
 * projection.
 */
#include "app/render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/shell/screen_metrics.h"

CCamera g_camera;

namespace {

// The planes are not normalised, so the value is the signed distance scaled by the length of the
// plane's normal.
float PlaneValue(const float plane[4], const Vec3& p) { return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3]; }

}  // namespace

void ExtractFrustumPlanes(CCamera* camera) {
  float m[16], p[16], c[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      // C = P × M, with GL's column-major storage: element (row, col) sits at index col × 4 + row.
      for (int k = 0; k < 4; ++k) sum += p[k * 4 + row] * m[col * 4 + k];
      c[col * 4 + row] = sum;
    }
  }
  // Row r of C is (c[r], c[4 + r], c[8 + r], c[12 + r]).
  const int rows[6] = {0, 0, 1, 1, 2, 2};
  const float signs[6] = {-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
  for (int plane = 0; plane < 6; ++plane) {
    // Each plane is row 3 of C plus or minus row r. For example, the first is row 3 − row 0, which
    // keeps x ≤ w, the right side.
    for (int i = 0; i < 4; ++i) camera->planes[plane][i] = c[i * 4 + 3] + signs[plane] * c[i * 4 + rows[plane]];
  }
}

void ApplyCamera() {
  CCamera& cam = g_camera;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // gluPerspective takes the vertical angle. At an aspect of 16/9, 120° becomes 67.5°.
  gluPerspective(cam.fovX / g_screen.aspect, g_screen.aspect, cam.nearClip, cam.farClip);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(cam.eye.x, cam.eye.y, cam.eye.z, cam.target.x, cam.target.y, cam.target.z, cam.up.x, cam.up.y, cam.up.z);
  ExtractFrustumPlanes(&cam);
  glEnable(GL_DEPTH_TEST);
}

Vec3 ProjectToScreen(const Vec3& point) {
  GLint viewport[4];
  GLdouble model[16], projection[16];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(point.x, point.y, point.z, model, projection, viewport, &wx, &wy, &wz);
  const double width = viewport[2], height = viewport[3];
  Vec3 out;
  out.x = static_cast<float>(wx / width);
  // GL window y grows upwards, so it is flipped: wy = 0 on a 600-pixel-high view gives 1.0, the
  // bottom.
  out.y = static_cast<float>((height - wy) / height);
  out.z = static_cast<float>(wz);
  return out;
}

bool PointOutsideView(const Vec3& point) {
  for (const auto& plane : g_camera.planes) {
    if (PlaneValue(plane, point) < 0.0f) return true;
  }
  return false;
}

bool SphereOutsideView(const Vec3& centre, float radius) {
  for (const auto& plane : g_camera.planes) {
    if (PlaneValue(plane, centre) < -radius) return true;
  }
  return false;
}

void SetOverlayProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom 1 and top 0 make y grow downwards, to match ProjectToScreen's fractions.
  glOrtho(0.0, 1.0, 1.0, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
}
