#pragma once
#include "app/render/vec3.h"

// The one scene camera: its OpenGL matrices, frustum planes and projection of
// world points to the screen.
struct CCamera {
  float fovX = 120.0f;  // horizontal field of view, degrees
  float nearClip = 0.01f;
  float farClip = 1000.0f;
  Vec3 eye = {0.0f, 0.0f, 0.0f};
  Vec3 target = {0.0f, 0.0f, -1000.0f};
  Vec3 up = {0.0f, 1.0f, 0.0f};
  // Right, left, bottom, top, near, far; (a, b, c, d), not normalised. A point
  // is inside a plane when a·x + b·y + c·z + d ≥ 0.
  float planes[6][4] = {};
};

extern CCamera g_camera;

// Loads the camera's projection and modelview, extracts the frustum planes and
// enables depth testing.
void ApplyCamera();
// Extracts the planes from the current modelview and projection matrices.
void ExtractFrustumPlanes(CCamera* camera);
// The point in window fractions (x from the left, y from the top) and window
// depth, through the current matrices and viewport.
Vec3 ProjectToScreen(const Vec3& point);
bool PointOutsideView(const Vec3& point);
bool SphereOutsideView(const Vec3& centre, float radius);
// A flat projection for screen-space drawing: (0, 0) top left, (1, 1) bottom
// right, no depth test.
void SetOverlayProjection();
