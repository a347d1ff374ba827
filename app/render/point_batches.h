#pragma once
#include <GL/gl.h>

#include <vector>

#include "app/render/disc_sprites.h"

// Coloured points in classes of one point size each, kept in one vertex
// buffer and drawn class by class in the order they were added. Building one
// is a copy into the buffer; compiling tens of thousands of points into a
// display list instead costs the software renderer several milliseconds, right
// in the frame that starts a new scene.
//
// Where the renderer draws smoothed points as hard-edged discs (llvmpipe),
// the points are drawn as disc sprites instead: the same picture at a
// fraction of the renderer's processor time, and points outside the view
// volume are left out before drawing (see SelectPointsInView).
class PointBatches {
 public:
  PointBatches() = default;
  PointBatches(const PointBatches&) = delete;
  PointBatches& operator=(const PointBatches&) = delete;

  // The points live from Create to Delete, on the thread with the context: in
  // a buffer object where the renderer has them (OpenGL 1.5 and later), else
  // in this object's memory, drawn from there. Create also makes the disc
  // sprites where they serve (looking at how the renderer draws smoothed
  // points the first time, before any frame is drawn).
  void Create(bool bufferObject = BufferObjectsAvailable());
  void Delete();
  bool Exists() const { return exists_; }

  static bool BufferObjectsAvailable();
  // Whether Draw would draw disc sprites now (see above).
  bool DrawsDiscSprites() const { return discs_.InUse(); }

  // Collects a new set of points, replacing the old one at Finish.
  void Begin();
  void StartClass(float pointSize);
  void Add(float red, float green, float blue, float alpha, float x, float y, float z);
  void Finish();

  // Draws every class. Afterwards the point size and the current colour are
  // those of the last point, as if each point had been given one by one; the
  // rest of the state is as before.
  void Draw() const;

 private:
  struct Vertex {
    GLfloat color[4];
    GLfloat position[3];
  };
  struct PointClass {
    GLfloat pointSize;
    GLint first;
    GLsizei count;
  };
  bool SelectPointsInView() const;
  void DrawClass(const PointClass& pointClass, bool selection) const;

  bool exists_ = false;
  DiscSprites discs_;
  std::vector<GLfloat> positions_;        // x, y, z of every point, for the selection
  mutable std::vector<GLuint> selected_;  // the points within the view volume, in order
  GLuint buffer_ = 0;  // 0: the points stay in collecting_
  std::vector<Vertex> collecting_;
  std::vector<PointClass> classes_;
  GLfloat lastColor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool anyPoint_ = false;
};
