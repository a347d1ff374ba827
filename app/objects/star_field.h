#pragma once
#include <GL/gl.h>

// The background stars: coloured points on a sphere around the origin,
// compiled into one display list for each scene. Not a scene object; one
// module with its state in one place. The list exists when the scene is set
// up with stars on.
void CreateStarList();
void DeleteStarList();

// Compiles `count` 1.3-pixel stars on a sphere of `radius`; with bigStars also
// `count` 2.3-pixel and count / 3 3.3-pixel stars, and with hugeStars as well
// count / 200 5-pixel ones. Larger stars are brighter. Without a list it only
// remembers the radius.
void BuildStarField(int count, bool bigStars, bool hugeStars, float radius);
void DrawStarField();

struct StarFieldState {
  GLuint list = 0;  // 0 while there is none
  float radius = 0.0f;
  // What the last build was given (the statistics and the lab show it).
  int count = 0;
  bool bigStars = false;
  bool hugeStars = false;
};
const StarFieldState& StarField();
