#include "app/objects/screen_capture.h"

#include <cstring>

#include "app/render/math_utils.h"
#include "app/render/texture_helpers.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "app/shell/tracked_alloc.h"
#include "platform/desktop_capture.h"

namespace {

// The last frame, from the front buffer: what was shown before the buffers
// were swapped for the new scene. Rows bottom up, padded to 4 bytes.
void ReadLastFrame(int width, int height, unsigned char* bottomUpBgr) {
  GLint readBuffer = GL_BACK;
  GLint packAlignment = 4;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // The last frame: after a swap the software renderer keeps it in the back
  // buffer, while its front buffer is the window, which it does not read back.
  GLboolean doubleBuffered = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, bottomUpBgr);
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glReadBuffer(static_cast<GLenum>(readBuffer));
}

}  // namespace

CScreenCapture::CScreenCapture()
    : m_texture(0),
      m_textureWidth(NextPowerOfTwo(g_screen.drawingWidth)),
      m_textureHeight(NextPowerOfTwo(g_screen.drawingHeight)),
      m_screenBuffer(nullptr),
      m_textureBuffer(nullptr),
      m_screenWidth(g_screen.drawingWidth),
      m_screenHeight(g_screen.drawingHeight) {
  glGenTextures(1, &m_texture);
  const std::size_t screenBytes = static_cast<std::size_t>(PaddedRowBytes(m_screenWidth)) * m_screenHeight;
  const std::size_t textureBytes = static_cast<std::size_t>(m_textureWidth) * m_textureHeight * 3;
  m_screenBuffer = static_cast<unsigned char*>(TrackedAlloc(screenBytes));
  m_textureBuffer = static_cast<unsigned char*>(TrackedAlloc(textureBytes));
  // The texture starts black, so that a fade whose first capture fails lays
  // black over the scene rather than an untextured white quad, and filtering at
  // the picture's edges never blends in whatever the allocator left there.
  std::memset(m_textureBuffer, 0, textureBytes);
  UploadTexture();
}

CScreenCapture::~CScreenCapture() {
  glDeleteTextures(1, &m_texture);
  TrackedFree(m_screenBuffer);
  TrackedFree(m_textureBuffer);
}

void CScreenCapture::CaptureScreen() {
  if (m_screenBuffer == nullptr || m_textureBuffer == nullptr) return;
  const int width = g_screen.drawingWidth < m_screenWidth ? g_screen.drawingWidth : m_screenWidth;
  const int height = g_screen.drawingHeight < m_screenHeight ? g_screen.drawingHeight : m_screenHeight;
  if (width <= 0 || height <= 0) return;

  // Until the first frame is drawn the window shows nothing of ours: the
  // picture is the desktop it is about to cover.
  if (g_frameClock.TotalFrames() > 0) {
    ReadLastFrame(width, height, m_screenBuffer);
  } else if (!platform::CaptureDesktopArea(g_shell.glWindow, width, height, m_screenBuffer)) {
    return;
  }

  // Blue, green, red rows padded to 4 bytes become red, green, blue rows of
  // the texture's width.
  const int sourceRow = PaddedRowBytes(width);
  const int targetRow = m_textureWidth * 3;
  for (int y = 0; y < height; ++y) {
    const unsigned char* source = m_screenBuffer + static_cast<std::size_t>(y) * sourceRow;
    unsigned char* target = m_textureBuffer + static_cast<std::size_t>(y) * targetRow;
    for (int x = 0; x < width; ++x) {
      target[0] = source[2];
      target[1] = source[1];
      target[2] = source[0];
      source += 3;
      target += 3;
    }
  }
  UploadCapturedArea(width, height);
}

// The whole texture buffer as the texture's one level.
void CScreenCapture::UploadTexture() {
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint unpackAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, TextureFormatFor(GL_RGB), m_textureWidth, m_textureHeight, 0, GL_RGB,
               GL_UNSIGNED_BYTE, m_textureBuffer);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
}

// Only the captured rectangle changed in the buffer, so only it goes to the
// texture: the same texture as a whole upload, at a fraction of the cost at the
// moment a new scene begins.
void CScreenCapture::UploadCapturedArea(int width, int height) {
  glBindTexture(GL_TEXTURE_2D, m_texture);
  GLint unpackAlignment = 4, rowLength = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, m_textureWidth);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, m_textureBuffer);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
}
