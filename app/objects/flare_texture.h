#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"

// One lens-flare element texture as the flares pick it: texture name and size
// in pixels.
struct FlareTextureEntry {
  GLuint texture;
  int width;
  int height;
};

// The flare element textures in creation order. Each CFlareTexture enters its
// own texture when it is constructed and leaves it when it is destroyed, so
// the table never names a deleted texture.
struct FlareTextureTable {
  static constexpr int kCapacity = 6;
  FlareTextureEntry entries[kCapacity] = {{static_cast<GLuint>(-1), 0, 0}, {static_cast<GLuint>(-1), 0, 0},
                                          {static_cast<GLuint>(-1), 0, 0}, {static_cast<GLuint>(-1), 0, 0},
                                          {static_cast<GLuint>(-1), 0, 0}, {static_cast<GLuint>(-1), 0, 0}};
  int count = 0;
};

extern FlareTextureTable g_flareTextureTable;

// Owns one flare element texture for the whole run: a soft disc or a thin
// ring, as an alpha texture. Draws nothing; each new scene makes it anew.
class CFlareTexture : public CSmartObject {
 public:
  static constexpr int kRequestedSize = 32;

  CFlareTexture();
  ~CFlareTexture() override;

  // A new random shape in the same texture; the table entry stays.
  void Regenerate();

  GLuint m_texture;
  int m_size;
  unsigned char* m_pixels;  // m_size × m_size alpha bytes
  bool m_ring;              // the current shape: a ring, else a disc

 private:
  void FillPixels();
  void Upload();
};
