#include "app/scene/scene.h"

#include <GL/gl.h>

#include <cstdlib>

#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "app/shell/shell_state.h"
#include "platform/window_messages.h"

SceneState g_scene;

bool SceneInit() {
  g_scene.softwareRendering = !g_glWindow.hardwareAccelerated;
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version != nullptr && std::atof(version) >= 1.2) {
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glGetError();
  }
  g_scene.shinyPlanets = ShinyPlanets.Get() == 1;
  if (g_scene.softwareRendering) g_frameClock.SetTimeFactor(0.0);
  return g_scene.softwareRendering;
}

void SceneShutdown() {}

void SceneUpdate() {}

void SceneDrawObjects() {}

void SceneDrawTexts() {}

void AdvanceElementDisableCycle() {
  for (CSettingBool* s : {&ShowSpaceBackdrop, &ShowStars, &ShowPlanets, &ShowClouds, &ShowPlanetaryRingsSmooth,
                          &ShowPlanetaryRingsParticles, &ShowMoons, &ShowSuns, &ShowGalaxies, &ShowComets,
                          &ShowLensFlares})
    s->Set(1);
  g_scene.elementDisableCounter += 1;
  if (g_scene.elementDisableCounter > 10) g_scene.elementDisableCounter = 0;
  struct Element {
    CSettingBool* first;
    CSettingBool* second;
    const char* name;
  };
  static const Element kElements[11] = {
      {nullptr, nullptr, ""},
      {&ShowSpaceBackdrop, nullptr, "SpaceBackdrop"},
      {&ShowStars, nullptr, "Stars"},
      {&ShowPlanets, nullptr, "Planet"},
      {&ShowClouds, nullptr, "Clouds"},
      {&ShowPlanetaryRingsSmooth, &ShowPlanetaryRingsParticles, "Rings"},
      {&ShowMoons, nullptr, "Moons"},
      {&ShowSuns, nullptr, "Suns"},
      {&ShowGalaxies, nullptr, "Galaxies"},
      {&ShowComets, nullptr, "Comets"},
      {&ShowLensFlares, nullptr, "LensFlares"},
  };
  const Element& e = kElements[g_scene.elementDisableCounter];
  if (e.first) e.first->Set(0);
  if (e.second) e.second->Set(0);
  g_scene.disabledElementName = e.name;
}

namespace {

void ToggleWireframe() {
  g_glWindow.wireframe = !g_glWindow.wireframe;
  glPolygonMode(GL_FRONT_AND_BACK, g_glWindow.wireframe ? GL_LINE : GL_FILL);
}

}  // namespace

bool SceneKey(unsigned key) {
  const bool developer = DeveloperMode();
  switch (key) {
    case VK_SPACE:
      return false;  // a new scene: nothing to generate yet
    case 'P':
      g_frameClock.SetTimeFactor(g_frameClock.TimeFactor() == 0.0 ? 1.0 : 0.0);
      return false;
    case 'C':
      if (!developer) return true;
      ShowClouds.Toggle();
      return false;
    case 'O':
      if (!developer) return true;
      AdvanceElementDisableCycle();
      g_frameClock.ResetCheck();
      return false;
    case 'Q':
      if (!developer) return true;
      ShinyPlanets.Toggle();
      g_scene.shinyPlanets = ShinyPlanets.Get() == 1;
      return false;
    case VK_F4:
      if (!developer) return true;
      ShowFramerateHistogram.Toggle();
      return false;
    case VK_F5:
      if (!developer) return true;
      ToggleWireframe();
      return false;
    default:
      return true;
  }
}
