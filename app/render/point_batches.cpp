#include "app/render/point_batches.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/render/gl_version.h"
#include "platform/gl_function.h"

namespace {

// The buffer-object functions are newer than OpenGL 1.1, so they come from the
// current context's driver by name.
struct BufferFunctions {
  PFNGLGENBUFFERSPROC genBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC bindBuffer = nullptr;
  PFNGLBUFFERDATAPROC bufferData = nullptr;
};
BufferFunctions g_gl;

// False when the driver lacks one of them.
bool LoadBufferFunctions() {
  using platform::LookUpGlFunction;
  return LookUpGlFunction(&g_gl.genBuffers, "glGenBuffers") &&
         LookUpGlFunction(&g_gl.deleteBuffers, "glDeleteBuffers") &&
         LookUpGlFunction(&g_gl.bindBuffer, "glBindBuffer") && LookUpGlFunction(&g_gl.bufferData, "glBufferData");
}

}  // namespace

bool PointBatches::BufferObjectsAvailable() { return GlVersionAtLeast(1.5); }

void PointBatches::Create(bool bufferObject) {
  if (exists_) return;
  exists_ = true;
  discs_.Create();
  // Without the functions the points are drawn from memory.
  if (bufferObject && LoadBufferFunctions()) g_gl.genBuffers(1, &buffer_);
}

void PointBatches::Delete() {
  std::vector<GLfloat>().swap(positions_);
  std::vector<GLuint>().swap(selected_);
  if (buffer_ != 0) g_gl.deleteBuffers(1, &buffer_);
  buffer_ = 0;
  discs_.Delete();
  exists_ = false;
  classes_.clear();
  anyPoint_ = false;
  std::vector<Vertex>().swap(collecting_);
}

void PointBatches::Begin() {
  collecting_.clear();
  positions_.clear();
  classes_.clear();
  anyPoint_ = false;
}

void PointBatches::StartClass(float pointSize) {
  classes_.push_back(PointClass{pointSize, static_cast<GLint>(collecting_.size()), 0});
}

void PointBatches::Add(float red, float green, float blue, float alpha, float x, float y, float z) {
  collecting_.push_back(Vertex{{red, green, blue, alpha}, {x, y, z}});
  positions_.insert(positions_.end(), {x, y, z});
  if (!classes_.empty()) classes_.back().count += 1;
}

void PointBatches::Finish() {
  anyPoint_ = !collecting_.empty();
  if (anyPoint_) {
    for (int i = 0; i < 4; ++i) lastColor_[i] = collecting_.back().color[i];
  }
  if (buffer_ == 0) return;  // drawn from collecting_
  g_gl.bindBuffer(GL_ARRAY_BUFFER, buffer_);
  g_gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(collecting_.size() * sizeof(Vertex)),
                  collecting_.empty() ? nullptr : collecting_.data(), GL_STATIC_DRAW);
  g_gl.bindBuffer(GL_ARRAY_BUFFER, 0);
  // The points live in the buffer now; the copy here is not kept.
  std::vector<Vertex>().swap(collecting_);
}

// OpenGL drops a point whose centre lies outside the view volume. llvmpipe
// does it in its slow per-primitive path, and sends every batch of vertices
// that holds such a point there, at a cost that grows with the batch: rings
// that reach past the edges of the view cost it several milliseconds a frame.
// Leaving those points out here, with the same test under the current
// matrices, keeps it on its fast path and the picture as it was; other
// renderers drop them for nothing and skip this work. False when every point
// is inside (nothing to leave out).
bool PointBatches::SelectPointsInView() const {
  GLfloat projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  // projection × modelview, row by row (the matrices are column-major).
  GLfloat rows[4][4] = {};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      for (int k = 0; k < 4; ++k) rows[row][column] += projection[k * 4 + row] * modelview[column * 4 + k];
    }
  }
  auto clip = [&rows](int row, const GLfloat* v) {
    return rows[row][0] * v[0] + rows[row][1] * v[1] + rows[row][2] * v[2] + rows[row][3];
  };
  selected_.clear();
  const std::size_t count = positions_.size() / 3;
  for (std::size_t i = 0; i < count; ++i) {
    const GLfloat* v = &positions_[i * 3];
    const GLfloat w = clip(3, v), x = clip(0, v), y = clip(1, v), z = clip(2, v);
    if (x >= -w && x <= w && y >= -w && y <= w && z >= -w && z <= w) selected_.push_back(static_cast<GLuint>(i));
  }
  return selected_.size() < count;
}

void PointBatches::DrawClass(const PointClass& pointClass, bool selection) const {
  if (!selection) {
    if (pointClass.count > 0) glDrawArrays(GL_POINTS, pointClass.first, pointClass.count);
    return;
  }
  const auto begin = std::lower_bound(selected_.begin(), selected_.end(), static_cast<GLuint>(pointClass.first));
  const auto end = std::lower_bound(begin, selected_.end(), static_cast<GLuint>(pointClass.first + pointClass.count));
  if (end > begin) glDrawElements(GL_POINTS, static_cast<GLsizei>(end - begin), GL_UNSIGNED_INT, &*begin);
}

void PointBatches::Draw() const {
  if (!exists_ || classes_.empty()) return;
  // Offsets into the bound buffer, or addresses in memory.
  std::uintptr_t base = 0;
  if (buffer_ != 0) {
    g_gl.bindBuffer(GL_ARRAY_BUFFER, buffer_);
  } else {
    base = reinterpret_cast<std::uintptr_t>(collecting_.data());
  }
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glColorPointer(4, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(base + offsetof(Vertex, position)));
  // Only llvmpipe pays for the points OpenGL drops, and only it gets sprites.
  const bool sprites = discs_.InUse();
  const bool selection = sprites && SelectPointsInView();
  if (sprites) discs_.Begin();
  for (const PointClass& pointClass : classes_) {
    glPointSize(sprites ? DiscSprites::SpriteSize(pointClass.pointSize) : pointClass.pointSize);
    DrawClass(pointClass, selection);
  }
  if (sprites) {
    discs_.End();
    glPointSize(classes_.back().pointSize);
  }
  glPopClientAttrib();
  if (buffer_ != 0) g_gl.bindBuffer(GL_ARRAY_BUFFER, 0);
  // Drawing from a colour array leaves the current colour undefined.
  if (anyPoint_) glColor4fv(lastColor_);
}
