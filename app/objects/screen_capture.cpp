#include "app/objects/screen_capture.h"

#include <GL/glext.h>  // names newer than OpenGL 1.1, which some systems' gl.h lacks

#include <cstdlib>

#include "app/render/math_utils.h"
#include "app/render/texture_helpers.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "app/shell/tracked_alloc.h"
#include "platform/desktop_capture.h"

namespace {

// Where any size will do, a texture of exactly the window's size: a 1920 × 1080
// picture then takes half the memory of a 2048 × 2048 texture.
int TextureEdgeFor(int windowEdge, bool anySize) { return anySize ? windowEdge : NextPowerOfTwo(windowEdge); }

}  // namespace

CScreenCapture::CScreenCapture()
    : m_texture(0),
      m_textureWidth(TextureEdgeFor(g_screen.drawingWidth, AnyTextureSizeAllowed())),
      m_textureHeight(TextureEdgeFor(g_screen.drawingHeight, AnyTextureSizeAllowed())),
      m_screenWidth(g_screen.drawingWidth),
      m_screenHeight(g_screen.drawingHeight) {
  glGenTextures(1, &m_texture);
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The texture starts black, so that a fade whose first capture fails lays
  // black over the scene rather than an untextured white quad, and filtering at
  // the picture's edges never blends in undefined texels. The zeroed image
  // comes from calloc, whose large blocks are fresh zero pages that cost no
  // resident memory until written.
  const std::size_t bytes = static_cast<std::size_t>(m_textureWidth) * m_textureHeight * 3;
  void* black = std::calloc(bytes, 1);
  if (black == nullptr) return;
  GLint unpackAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, TextureFormatFor(GL_RGB), m_textureWidth, m_textureHeight, 0, GL_RGB,
               GL_UNSIGNED_BYTE, black);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
  std::free(black);
  // The first copy from the frame buffer makes the software renderer build
  // its copy routine, which takes longer than a frame; it is done here, at
  // start-up, rather than at the first change of scene. The copied pixel is
  // made black again.
  if (m_textureWidth > 0 && m_textureHeight > 0) {
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
    const unsigned char blackPixel[4] = {0, 0, 0, 0};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, blackPixel);
  }
}

CScreenCapture::~CScreenCapture() { glDeleteTextures(1, &m_texture); }

void CScreenCapture::CaptureScreen() {
  const int width = g_screen.drawingWidth < m_screenWidth ? g_screen.drawingWidth : m_screenWidth;
  const int height = g_screen.drawingHeight < m_screenHeight ? g_screen.drawingHeight : m_screenHeight;
  if (width <= 0 || height <= 0) return;
  // Until the first frame is drawn the window shows nothing of ours: the
  // picture is the desktop it is about to cover.
  if (g_frameClock.TotalFrames() > 0) {
    CopyLastFrame(width, height);
  } else {
    CaptureDesktop(width, height);
  }
}

// The desktop under the window, read from the X server as blue, green, red
// rows, bottom row first, padded to 4 bytes, and uploaded into the texture's
// lower left corner as they are.
void CScreenCapture::CaptureDesktop(int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(PaddedRowBytes(width)) * height;
  unsigned char* screen = static_cast<unsigned char*>(TrackedAlloc(bytes));
  const bool captured = platform::CaptureDesktopArea(g_shell.glWindow, width, height, screen);
  if (captured) {
    glBindTexture(GL_TEXTURE_2D, m_texture);
    GLint unpackAlignment = 4, rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, screen);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
  }
  TrackedFree(screen);
}

// The last frame, bottom row first like the texture. It is copied before it is
// shown, so it is still in the buffer it was drawn into: a window's back
// buffer, the front of a single-buffered one, or the framebuffer object an
// offscreen context draws into (which has neither).
void CScreenCapture::CopyLastFrame(int width, int height) {
  GLint readBuffer = GL_BACK, drawBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  glReadBuffer(static_cast<GLenum>(drawBuffer));
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  glReadBuffer(static_cast<GLenum>(readBuffer));
}
