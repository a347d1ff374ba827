#pragma once
#include "app/objects/screen_capture.h"
#include "app/objects/smart_object.h"

class CBillboard2d;

// The crossfade between scenes: it captures what the window shows (the desktop
// when the saver starts, later the old scene's last frame) and at every new
// scene lays that picture over the new scene, fading it out in real time.
class CDesktopFade : public CSmartObject {
 public:
  // Captures the screen at once and creates the billboard that shows the
  // capture over exactly the window's area.
  CDesktopFade();

  // The last picture taken at full opacity, fading out over `duration` seconds.
  void StartFade(float duration);
  // Captures what the window shows now: the frame just drawn, before it is
  // shown.
  void TakePicture();

  void DrawOverlay() override;
  void Update() override;

  CScreenCapture m_capture;
  // Registered on its own and deleted by the registry; invisible to the
  // overlay pass, so that only this object draws it.
  CBillboard2d* m_billboard;
  float m_alpha;
  float m_duration;
};

// Whether a capture of a window of this size fits in one texture.
bool CanCaptureScreenFor(int maxTextureSize, int width, int height);
// The same for the OpenGL window and the driver's texture limit.
bool CanCaptureScreen();
