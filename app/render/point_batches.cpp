#include "app/render/point_batches.h"

#include <GL/glext.h>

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

template <typename Function>
void Look(Function* function, const char* name) {
  *function = reinterpret_cast<Function>(platform::GlFunction(name));
}

// False when the driver lacks one of them.
bool LoadBufferFunctions() {
  Look(&g_gl.genBuffers, "glGenBuffers");
  Look(&g_gl.deleteBuffers, "glDeleteBuffers");
  Look(&g_gl.bindBuffer, "glBindBuffer");
  Look(&g_gl.bufferData, "glBufferData");
  return g_gl.genBuffers != nullptr && g_gl.deleteBuffers != nullptr && g_gl.bindBuffer != nullptr &&
         g_gl.bufferData != nullptr;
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
  classes_.clear();
  anyPoint_ = false;
}

void PointBatches::StartClass(float pointSize) {
  classes_.push_back(PointClass{pointSize, static_cast<GLint>(collecting_.size()), 0});
}

void PointBatches::Add(float red, float green, float blue, float alpha, float x, float y, float z) {
  collecting_.push_back(Vertex{{red, green, blue, alpha}, {x, y, z}});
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
  const bool sprites = discs_.InUse();
  if (sprites) discs_.Begin();
  for (const PointClass& pointClass : classes_) {
    glPointSize(sprites ? DiscSprites::SpriteSize(pointClass.pointSize) : pointClass.pointSize);
    if (pointClass.count > 0) glDrawArrays(GL_POINTS, pointClass.first, pointClass.count);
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
