#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"
#include "app/render/background_job.h"

// A distant spiral galaxy: a large textured square far out on the sky, turned
// every which way, whose picture the worker paints by scattering tens of
// thousands of points along two to five spiral arms. Each new picture keeps a
// faint trace of the previous one.
class CGalaxy : public CSmartObject {
 public:
  explicit CGalaxy(float distance);
  ~CGalaxy() override;

  // A new scene: new orientation, size and place; hidden until the worker's
  // next picture is uploaded.
  void Init();
  void Update() override;
  void Draw() override;
  void RunBackgroundTask() override;

  // Paints the next picture into the pixel buffer (worker thread).
  void GenerateGalaxy();

  GLuint m_texture;
  float m_rotationX;  // degrees
  float m_rotationY;
  float m_rotationZ;
  float m_size;  // edge of the drawn square in world units
  float m_distance;
  unsigned char* m_pixels;  // RGB, m_textureSize × m_textureSize
  int m_textureSize;
  CBackgroundJob m_job;
  float m_alpha;
};

// A value in [0, x] crowded towards 0: x × tan(u × atan 6) / 6 for one uniform
// u. About 38 % of the values fall below x / 10.
float TanRadius(float x);
