#include "app/objects/desktop_fade.h"

#include "app/objects/billboard_2d.h"
#include "app/render/math_utils.h"
#include "app/render/texture_helpers.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"

CDesktopFade::CDesktopFade() : m_billboard(nullptr), m_alpha(1.0f), m_duration(0.0f) {
  m_kind = kKindDesktopFade;
  m_capture.CaptureScreen();

  // The capture fills the texture's lower left corner; the quad is as large as
  // the whole texture and anchored at the window's bottom left corner, so the
  // captured area covers the window exactly.
  const float width = static_cast<float>(g_screen.drawingWidth);
  const float height = static_cast<float>(g_screen.drawingHeight);
  const float textureWidth = static_cast<float>(m_capture.m_textureWidth);
  const float textureHeight = static_cast<float>(m_capture.m_textureHeight);
  m_billboard = new CBillboard2d();
  m_billboard->SetName("Desktop Fade Billboard");
  m_billboard->m_size = textureWidth / width;
  m_billboard->m_position.Set(0.5f - (width - textureWidth) / (2.0f * width),
                              0.5f - (textureHeight - height) / (2.0f * height), 0.0f);
  m_billboard->m_aspectWidth = m_capture.m_textureWidth;
  m_billboard->m_aspectHeight = m_capture.m_textureHeight;
  m_billboard->m_texture = m_capture.m_texture;
  m_billboard->m_visible = false;
}

void CDesktopFade::StartFade(float duration) {
  m_alpha = 1.0f;
  m_duration = duration;
  SetEnabled(true);
}

void CDesktopFade::TakePicture() { m_capture.CaptureScreen(); }

void CDesktopFade::DrawOverlay() {
  if (!m_enabled || m_billboard == nullptr) return;
  // While the window keeps the size the picture was taken at, every pixel's
  // centre falls on a texel's centre, where linear filtering gives the texel
  // itself: nearest sampling then shows the same picture at a good part less
  // of the software renderer's time, over the whole window every frame.
  const bool texelPerPixel =
      g_screen.drawingWidth == m_capture.m_screenWidth && g_screen.drawingHeight == m_capture.m_screenHeight;
  const GLint filter = texelPerPixel ? GL_NEAREST : GL_LINEAR;
  glBindTexture(GL_TEXTURE_2D, m_capture.m_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  m_billboard->DrawOverlay();
}

void CDesktopFade::Update() {
  if (!m_enabled) return;
  CSmartObject::Update();
  // Real time: the crossfade runs on while the animation is paused. A zero
  // duration ends the fade at once (and must not divide zero by zero when the
  // frame took no measurable time).
  if (m_duration > 0.0f) {
    m_alpha -= static_cast<float>(g_frameClock.RealFrameTime() / m_duration);
  } else {
    m_alpha = 0.0f;
  }
  Clamp01(m_alpha);
  if (m_alpha <= 0.0f) SetEnabled(false);
  if (m_billboard != nullptr) m_billboard->m_color.Set(1.0f, 1.0f, 1.0f, m_alpha);
}

bool CanCaptureScreenFor(int maxTextureSize, int width, int height) {
  const int textureWidth = NextPowerOfTwo(width);
  const int textureHeight = NextPowerOfTwo(height);
  return maxTextureSize >= (textureWidth > textureHeight ? textureWidth : textureHeight);
}

bool CanCaptureScreen() { return CanCaptureScreenFor(MaxTextureSize(), g_screen.drawingWidth, g_screen.drawingHeight); }
