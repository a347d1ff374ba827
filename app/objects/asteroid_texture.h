#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"
#include "app/render/background_job.h"
#include "app/render/vec3.h"

// The one grey surface texture all asteroids share. The worker grows it from
// noise, blended over the previous image so the rock evolves from field to
// field; the top and bottom fifth fade into even grain to hide the poles. It
// draws nothing itself: the drawing pass binds it for the asteroids.
class CAsteroidTexture : public CSmartObject {
 public:
  static constexpr int kRequestedSize = 512;

  CAsteroidTexture();
  ~CAsteroidTexture() override;

  // A new asteroid scene: hide the field until the next image is in, and pick
  // the field's tint.
  void Init();

  // Queues the next image and uploads a finished one that is wanted; no motion.
  void Update() override;
  void RunBackgroundTask() override;

  GLuint m_texture;
  int m_size;
  unsigned char* m_pixels;  // m_size × m_size luminance bytes
  CBackgroundJob m_job;
  Vec3 m_tint;

 private:
  // Worker thread: the next image into m_pixels, cut short on a stop request.
  void GenerateAsteroidTexture();
};
