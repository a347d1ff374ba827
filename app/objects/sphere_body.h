#pragma once
#include "app/objects/textured_sphere.h"
#include "app/render/background_job.h"
#include "app/render/vec3.h"
#include "common/noise_map.h"

// A textured sphere whose texture is grown from fractal noise on the background
// worker: planets, moons, clouds and the backdrop. Each new scene shows the
// image the worker prepared in advance and queues the next one.
class CSphereBody : public CTexturedSphere {
 public:
  CSphereBody();
  ~CSphereBody() override;

  void Update() override;
  void Draw() override;
  void RunBackgroundTask() override;

  // Turns the noise image into the body's pixels (worker thread).
  virtual void Colorize(const unsigned char* noise) = 0;
  // Chooses the body's random appearance (main thread).
  virtual void Randomize() {}
  // The generator parameters for the next image (worker thread).
  virtual void SetNoiseParameters(NoiseParams* params);

  void SetTextureSize(int size);
  // Allocates the zeroed pixel buffer; constructors call it last.
  void AllocatePixels();
  // A new scene: hide until the next image is in, and choose a new look.
  void Init();

  unsigned char* m_pixels;
  int m_components;  // 1: alpha texture, 3: RGB
  int m_size;
  CBackgroundJob m_job;
  float m_alpha;
  Vec3 m_tint;

 protected:
  // True when the worker wants the task to end early.
  static bool StopRequested();
};

// The shared buffer the worker generates each body's noise image into.
unsigned char* NoiseBuffer();
