#pragma once
#include <GL/gl.h>

// A picture of what the window shows, kept in a texture whose lower left
// corner holds it upright. The first capture of a run is the desktop under
// the window, read before the window covers it; every later one is the last
// frame drawn.
class CScreenCapture {
 public:
  // Sizes the texture and the buffers for the current window size.
  CScreenCapture();
  ~CScreenCapture();
  CScreenCapture(const CScreenCapture&) = delete;
  CScreenCapture& operator=(const CScreenCapture&) = delete;

  // Takes a new picture into the texture. When the picture cannot be taken the
  // texture keeps the previous one.
  void CaptureScreen();

  GLuint m_texture;
  int m_textureWidth;   // power of two holding the window width
  int m_textureHeight;  // power of two holding the window height
  // The window's pixels as blue, green, red bytes, bottom row first, each row
  // padded to a multiple of 4 bytes.
  unsigned char* m_screenBuffer;
  // Red, green, blue bytes, textureWidth × textureHeight, rows not padded.
  unsigned char* m_textureBuffer;
  // The window size the buffers were made for; a later, larger window is
  // captured only over this area.
  int m_screenWidth;
  int m_screenHeight;

 private:
  void UploadTexture();
  void UploadCapturedArea(int width, int height);
};

// Bytes in one row of a bottom-up 24-bit picture: width × 3, padded to 4.
inline int PaddedRowBytes(int width) { return (width * 3 + 3) & ~3; }
