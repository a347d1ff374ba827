#pragma once
#include <GL/gl.h>

// A picture of what the window shows, kept in a texture whose lower left
// corner holds it upright. The first capture of a run is the desktop under
// the window, read before the window covers it; every later one is the last
// frame drawn, copied inside OpenGL without a trip through main memory, so
// that a new scene's first frame does not wait for it.
class CScreenCapture {
 public:
  // Sizes the texture for the current window size; it starts black.
  CScreenCapture();
  ~CScreenCapture();
  CScreenCapture(const CScreenCapture&) = delete;
  CScreenCapture& operator=(const CScreenCapture&) = delete;

  // Takes a new picture into the texture. When the picture cannot be taken the
  // texture keeps the previous one.
  void CaptureScreen();

  GLuint m_texture;
  // The window's size where the renderer takes textures of any size, else the
  // powers of two holding it.
  int m_textureWidth;
  int m_textureHeight;
  // The window size the texture was made for; a later, larger window is
  // captured only over this area.
  int m_screenWidth;
  int m_screenHeight;

 private:
  void CaptureDesktop(int width, int height);
  void CopyLastFrame(int width, int height);
};

// Bytes in one row of a bottom-up 24-bit picture: width × 3, padded to 4.
inline int PaddedRowBytes(int width) { return (width * 3 + 3) & ~3; }
