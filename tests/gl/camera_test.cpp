// The scene camera on a real OpenGL context: the matrices it loads, its frustum
// planes, the projection to screen fractions and the flat overlay projection.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "app/render/camera.h"
#include "app/shell/screen_metrics.h"
#include "tests/support/gl_test_context.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The scene's camera at the origin looking down −z with FovX 50 in an 800 × 600
// window.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
    SetDrawingSize(kWidth, kHeight);
    g_camera = CCamera();
    g_camera.fovX = 50.0f;
    g_camera.nearClip = 1.0f;
    g_camera.farClip = 40000.0f;
    g_camera.eye = {0.0f, 0.0f, 0.0f};
    g_camera.target = {0.0f, 0.0f, -1000.0f};
    g_camera.up = {0.0f, 1.0f, 0.0f};
    glDisable(GL_DEPTH_TEST);
    ApplyCamera();
  }

  // A point at `degrees` off the view axis, 1000 units ahead, to the right
  // (horizontal) or upwards.
  static Vec3 OffAxis(double degrees, bool horizontal) {
    const float offset = static_cast<float>(1000.0 * std::tan(degrees * kDegrees));
    return horizontal ? Vec3{offset, 0.0f, -1000.0f} : Vec3{0.0f, offset, -1000.0f};
  }

  GlTestContext context_{kWidth, kHeight};
};

TEST_F(CameraTest, VerticalAngleIsFovXOverAspect) {
  float p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  // 50 / (800 / 600) = 37.5 degrees, the plain quotient.
  const double cotHalf = 1.0 / std::tan(37.5 / 2.0 * kDegrees);
  EXPECT_NEAR(p[5], cotHalf, 1e-5);
  EXPECT_NEAR(p[0], cotHalf * kHeight / kWidth, 1e-5);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(CameraTest, PointsAgainstThePlanes) {
  // Planes in stored order: right, left, bottom, top, near, far.
  enum : unsigned { kRight = 1, kLeft = 2, kBottom = 4, kTop = 8, kNear = 16, kFar = 32, kSides = 15 };
  // The half angles that follow: 18.75 degrees vertically and, through the
  // aspect, 24.34 horizontally (not 25). The far plane comes from the
  // difference of two nearly equal matrix entries in floats and holds only to
  // about a thousandth of the distance, so the far points keep 1 % from it.
  const struct {
    const char* what;
    Vec3 point;
    unsigned rejectedBy;  // the planes it lies outside of
  } cases[] = {
      {"10 ahead", {0.0f, 0.0f, -10.0f}, 0},
      {"target", {0.0f, 0.0f, -1000.0f}, 0},
      {"before the far plane", {0.0f, 0.0f, -39600.0f}, 0},
      {"beyond the far plane", {0.0f, 0.0f, -40400.0f}, kFar},
      {"between eye and near plane", {0.0f, 0.0f, -0.5f}, kNear},
      // Behind the eye, where the side planes meet, every side plane rejects too.
      {"behind the eye", {0.0f, 0.0f, 10.0f}, kNear | kSides},
      {"24.2 degrees right", OffAxis(24.2, true), 0},
      {"24.5 degrees right", OffAxis(24.5, true), kRight},
      {"24.5 degrees left", OffAxis(-24.5, true), kLeft},
      {"18.6 degrees down", OffAxis(-18.6, false), 0},
      {"18.9 degrees down", OffAxis(-18.9, false), kBottom},
      {"18.9 degrees up", OffAxis(18.9, false), kTop},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointOutsideView(c.point), c.rejectedBy != 0) << c.what;
    unsigned rejectedBy = 0;
    for (int plane = 0; plane < 6; ++plane) {
      const float* q = g_camera.planes[plane];
      if (q[0] * c.point.x + q[1] * c.point.y + q[2] * c.point.z + q[3] < 0.0f) rejectedBy |= 1u << plane;
    }
    EXPECT_EQ(rejectedBy, c.rejectedBy) << c.what;
  }
}

TEST_F(CameraTest, SpheresCompareThePlaneValueWithMinusTheRadius) {
  // Behind the eye at z = 10 the near plane's unnormalised value is about −22.
  const Vec3 behind{0.0f, 0.0f, 10.0f};
  const float* nearPlane = g_camera.planes[4];
  const float value = nearPlane[2] * behind.z + nearPlane[3];
  ASSERT_NEAR(value, -22.0f, 0.01f);
  EXPECT_TRUE(SphereOutsideView(behind, 0.0f));
  EXPECT_TRUE(SphereOutsideView(behind, -value - 0.01f));
  EXPECT_FALSE(SphereOutsideView(behind, -value + 0.01f));

  // A centre inside the view is never outside, whatever the radius.
  for (float radius : {0.0f, 1.0f, 1e6f}) {
    EXPECT_FALSE(SphereOutsideView({0.0f, 0.0f, -10.0f}, radius)) << radius;
    EXPECT_FALSE(SphereOutsideView(OffAxis(24.2, true), radius)) << radius;
  }
}

TEST_F(CameraTest, ProjectsToWindowFractionsFromTheTopLeft) {
  const struct {
    const char* what;
    Vec3 point;
    bool right, below;  // of the centre; the target itself is at the centre
  } cases[] = {
      {"right and up", {100.0f, 100.0f, -1000.0f}, true, false},
      {"left and down", {-100.0f, -100.0f, -1000.0f}, false, true},
  };
  const Vec3 centre = ProjectToScreen(g_camera.target);
  EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  EXPECT_GT(centre.z, 0.0f);
  EXPECT_LT(centre.z, 1.0f);
  for (const auto& c : cases) {
    const Vec3 s = ProjectToScreen(c.point);
    EXPECT_EQ(s.x > 0.5f, c.right) << c.what;
    EXPECT_EQ(s.y > 0.5f, c.below) << c.what;
  }
}

TEST_F(CameraTest, OverlayProjectionPutsTheOriginTopLeft) {
  SetOverlayProjection();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  const Vec3 origin = ProjectToScreen({0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(origin.x, 0.0f, 1e-6f);
  EXPECT_NEAR(origin.y, 0.0f, 1e-6f);

  // Drawn, not only projected: a square in the unit square's first tenth lights
  // the window's top left corner (pixel rows count from the bottom).
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1.0f, 1.0f, 1.0f);
  glRectf(0.0f, 0.0f, 0.1f, 0.1f);
  context_.Finish();
  unsigned char topLeft[4] = {}, bottomLeft[4] = {};
  glReadPixels(5, kHeight - 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, topLeft);
  glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottomLeft);
  EXPECT_EQ(topLeft[0], 255);
  EXPECT_EQ(bottomLeft[0], 0);
}

}  // namespace
