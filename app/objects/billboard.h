#pragma once
#include <GL/gl.h>

#include "app/objects/smart_object.h"
#include "app/render/color_rgba.h"

// A textured, coloured quad; the base of the screen-space and the world-space
// billboards.
class CBillboard : public CSmartObject {
 public:
  static constexpr GLuint kNoTexture = static_cast<GLuint>(-1);

  CBillboard();

  ColorRGBA m_color;
  // 3D: half the quad's edge in world units. 2D: the quad's full width as a
  // fraction of the window width.
  float m_size;
  // 2D only: the quad's height over width in pixels is aspect height / aspect
  // width (normally the texture's pixel size).
  int m_aspectWidth;
  int m_aspectHeight;
  GLuint m_texture;
  GLenum m_blendSource;
  GLenum m_blendDestination;  // GL_ONE for additive glows and flares
  bool m_showOutline;         // diagnostic: the quad's outline in white
};
