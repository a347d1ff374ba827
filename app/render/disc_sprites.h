#pragma once
#include <GL/gl.h>

// Smoothed points drawn as point sprites where the renderer draws smoothed
// points as hard-edged discs (llvmpipe, see SmoothPointsAreDiscs): a sprite
// as wide as the disc, with a small fragment shader that keeps the pixels
// whose centres lie within it. The picture is the same; the renderer
// rasterizes a sprite directly where it made two triangles of every smoothed
// point. Lives on the thread with the context, from Create to Delete.
class DiscSprites {
 public:
  DiscSprites() = default;
  DiscSprites(const DiscSprites&) = delete;
  DiscSprites& operator=(const DiscSprites&) = delete;

  // Makes the shader where the renderer draws smoothed points as discs and
  // has point sprites and shaders with gl_PointCoord (OpenGL 2.1); elsewhere
  // it makes nothing, and points are drawn as they are given.
  void Create();
  void Delete();

  // Whether points are drawn as sprites now: the shader made and smoothing on.
  bool InUse() const;
  // Between Begin and End points are drawn as sprites; SpriteSize gives the
  // size to set for a point that smoothing would draw at `pointSize`.
  void Begin() const;
  void End() const;
  static float SpriteSize(float pointSize);

 private:
  GLuint program_ = 0;
};
