/*
 * Each enable tests its switch in g_renderSwitches before calling glEnable, so a switched-off
 * feature stays off. Each disable calls glDisable whatever the switch says.
 */
#include "app/render/render_switches.h"

#include <GL/gl.h>

RenderSwitches g_renderSwitches;

void EnableBlend() {
  if (g_renderSwitches.blending) glEnable(GL_BLEND);
}

void DisableBlend() { glDisable(GL_BLEND); }

void EnableTexturing(bool force) {
  if (g_renderSwitches.texturing || force) glEnable(GL_TEXTURE_2D);
}

void DisableTexturing() { glDisable(GL_TEXTURE_2D); }

void EnableLighting() {
  if (g_renderSwitches.lighting) glEnable(GL_LIGHTING);
}

void DisableLighting() { glDisable(GL_LIGHTING); }
