#pragma once
#include <GL/gl.h>

#include "app/render/point_batches.h"

// The background stars: coloured points on a sphere around the origin,
// built anew for each scene. Not a scene object; one module with its state in
// one place. The point buffer exists when the scene is set up with stars on.
void CreateStarList();
void DeleteStarList();

// Builds `count` 1.3-pixel stars on a sphere of `radius`; with bigStars also
// `count` 2.3-pixel and count / 3 3.3-pixel stars, and with hugeStars as well
// count / 200 5-pixel ones. Larger stars are brighter. Without a point buffer
// it only remembers the radius.
void BuildStarField(int count, bool bigStars, bool hugeStars, float radius);
void DrawStarField();

struct StarFieldState {
  PointBatches points;  // exists only while the scene has stars
  float radius = 0.0f;
  // What the last build was given (the statistics and the lab show it).
  int count = 0;
  bool bigStars = false;
  bool hugeStars = false;
};
const StarFieldState& StarField();
