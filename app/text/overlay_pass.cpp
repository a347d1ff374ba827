#include "app/text/overlay_pass.h"

#include <GL/gl.h>

#include "app/objects/smart_object_registry.h"
#include "app/render/camera.h"

void DrawOverlayPass() {
  SetOverlayProjection();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // Screen-space objects above the scene: lens flares and the crossfade.
  DrawOverlays(true);
  // The texts join here with the font.
}
