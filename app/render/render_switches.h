#pragma once

// Three scene-wide switches for blending, texturing and lighting, and the
// helpers every drawing routine uses instead of enabling those features
// directly. The disables always disable, so every routine can end alike.
struct RenderSwitches {
  bool blending = true;
  bool texturing = true;
  bool lighting = true;
};

extern RenderSwitches g_renderSwitches;

void EnableBlend();
void DisableBlend();
// force: enable even when the texturing switch is off (the bitmap font needs it).
void EnableTexturing(bool force = false);
void DisableTexturing();
void EnableLighting();
void DisableLighting();
