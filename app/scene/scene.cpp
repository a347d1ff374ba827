/*
 * Owns the scene's object table g_slots and its state g_scene and runs their life: SceneInit sets
 * the OpenGL state, starts the worker, creates the objects and generates the first scene, and
 * SceneShutdown stops the worker before it frees anything. Each frame SceneDrawObjects draws the
 * kinds in a fixed order. A scene that ends with a crossfade moves through Ending kNone,
 * kAfterThisFrame and kDue: EndSceneAfterThisFrame marks it, SceneFrameDrawn takes the picture,
 * and SceneUpdate starts the new scene. Key handling and the developer element cycle change the
 * settings that drawing and generation read.
 */
#include "app/objects/comet.h"
#include "app/objects/explosion.h"
#include "app/objects/galaxy.h"
#include "app/objects/supernova.h"
#include "app/scene/scene.h"

#include <GL/gl.h>
#include <GL/glext.h>  // names newer than OpenGL 1.1, which some systems' gl.h lacks

#include <cstdio>
#include <cstdlib>

#include "app/music/music.h"
#include "app/objects/particle_rings.h"
#include "app/objects/planet_rings.h"
#include "app/objects/star_field.h"
#include "app/objects/asteroid.h"
#include "app/objects/asteroid_field.h"
#include "app/objects/asteroid_texture.h"
#include "app/objects/clouds.h"
#include "app/objects/desktop_fade.h"
#include "app/objects/flare_texture.h"
#include "app/objects/sun.h"
#include "app/objects/moon.h"
#include "app/objects/space_backdrop.h"
#include "app/objects/planet.h"
#include "app/objects/sphere_body.h"
#include "app/objects/smart_object.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/camera.h"
#include "app/render/gl_version.h"
#include "app/render/render_switches.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "app/shell/shell_state.h"
#include "app/text/help_text.h"
#include "app/text/print_line.h"
#include "app/text/statistics_screen.h"
#include "platform/clock.h"
#include "platform/system_info.h"
#include "platform/window_messages.h"

SceneSlots g_slots;
SceneState g_scene;

namespace {

// The worker could not be stopped: its tasks may still touch the objects, so
// they must outlive it until the process ends.
bool g_objectsHeldByWorker = false;

// A null body is skipped, and once kMaxSphereBodies are stored any further body is silently left
// out.
void AddSphereBody(CSphereBody* body) {
  if (body != nullptr && g_slots.sphereBodyCount < SceneSlots::kMaxSphereBodies)
    g_slots.sphereBodies[g_slots.sphereBodyCount++] = body;
}

}  // namespace

void CreateSceneObjects() {
  // Every slot starts from its default, so a kind whose setting is off keeps null pointers and
  // counts, which the draw and generation code test.
  g_slots = SceneSlots{};
  // Each element's objects are created here, in this order, as their classes
  // join the scene: star field, particle rings, flare textures, suns, planets,
  // clouds, backdrop, moons, asteroids and their texture, galaxies, supernovae,
  // comets, explosions, smooth rings, desktop fade.
  g_slots.starField = ShowStars.Get() == 1;
  if (g_slots.starField) CreateStarList();
  g_slots.particleRings = ShowPlanetaryRingsParticles.Get() == 1;
  if (g_slots.particleRings) CreateParticleRingsList();
  // Only the first sunCount entries of suns are filled; GenerateScene walks exactly that many.
  g_slots.sunCount = MultipleSuns.Get() == 1 ? SceneSlots::kMaxSuns : 1;
  g_slots.sunsShown = ShowSuns.Get() == 1;
  if (ShowLensFlares.Get() == 1) {
    for (CFlareTexture*& texture : g_slots.flareTextures) texture = new CFlareTexture();
  }
  // The suns exist even when they are not shown: they light the scene.
  for (int i = 0; i < g_slots.sunCount; ++i)
    g_slots.suns[i] = new CSun(GL_LIGHT0 + static_cast<GLenum>(i), 20000.0f, ShowLensFlares.Get() == 1);
  if (ShowPlanets.Get() == 1) {
    g_slots.planets[0] = new CPlanet(false);
    // The second planet exists only with MultiplePlanets on and low detail off.
    if (MultiplePlanets.Get() == 1 && LowDetail.Get() != 1) g_slots.planets[1] = new CPlanet(true);
  }
  // Either planet may be null here; SceneShutdown clears this hand-over before DeleteAll.
  SetSunOccluders(g_slots.planets[0], g_slots.planets[1]);
  if (ShowClouds.Get() == 1) g_slots.clouds = new CClouds();
  if (ShowSpaceBackdrop.Get() == 1) {
    g_slots.backdrop = new CSpaceBackdrop();
    g_slots.backdrop->m_radius = 20000.0f;
  }
  if (ShowMoons.Get() == 1) {
    for (CSphereBody*& moon : g_slots.moons) moon = new CMoon();
  }
  if (ShowAsteroids.Get() == 1) {
    for (CAsteroid*& asteroid : g_slots.asteroids) asteroid = new CAsteroid();
    g_slots.asteroidTexture = new CAsteroidTexture();
  }
  if (ShowGalaxies.Get() == 1) {
    for (CGalaxy*& galaxy : g_slots.galaxies) galaxy = new CGalaxy(20000.0f);
  }
  if (ShowSupernovae.Get() == 1) {
    for (CSupernova*& supernova : g_slots.supernovae) supernova = new CSupernova(20000.0f);
  }
  if (ShowComets.Get() == 1) {
    for (CComet*& comet : g_slots.comets) comet = new CComet();
  }
  if (ShowExplosions.Get() == 1) {
    for (CExplosion*& explosion : g_slots.explosions) explosion = new CExplosion();
  }
  if (ShowPlanetaryRingsSmooth.Get() == 1) g_slots.rings = new CPlanetRings();
  // Without a desktop fade EndSceneAfterThisFrame answers false, so scenes change at once with no
  // crossfade.
  if (!g_shell.preview && LowDetail.Get() != 1 && CrossfadeTimeFactor.Get() > 0.0f && CanCaptureScreen() &&
      g_glWindow.hardwareAccelerated)
    g_slots.desktopFade = new CDesktopFade();
  // The order planets, clouds, backdrop, moons is the order in which GenerateScene calls Init on
  // each body.
  for (CPlanet* planet : g_slots.planets) AddSphereBody(planet);
  AddSphereBody(g_slots.clouds);
  AddSphereBody(g_slots.backdrop);
  for (CSphereBody* moon : g_slots.moons) AddSphereBody(moon);
}

bool SceneInit() {
  g_scene.softwareRendering = !g_glWindow.hardwareAccelerated;
  g_renderSwitches.lighting = Lighting.Get() == 1;
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_NORMALIZE);
  SetMipmapBeep(BeepOnMipmaps.Get() == 1);
  glEnable(GL_COLOR_MATERIAL);
  // The separate specular colour control exists from OpenGL 1.2; glGetError then clears any error
  // flag this left, so later error checks do not see it.
  if (GlVersionAtLeast(1.2)) {
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glGetError();
  }
  g_camera.fovX = static_cast<float>(FovX.Get());
  g_camera.nearClip = 1.0f;
  g_camera.farClip = 40000.0f;
  // Seed 0 means a seed from the millisecond clock. The worker starts before any object exists,
  // and a failed start is not checked here.
  g_taskWorker.StartWorker(Seed.Get() != 0 ? static_cast<std::uint32_t>(Seed.Get()) : platform::MillisecondClock());
  CreateSceneObjects();
  // Generation reads the slots, so it must follow CreateSceneObjects.
  GenerateScene();
  g_scene.shinyPlanets = ShinyPlanets.Get() == 1;
  if (g_scene.softwareRendering) {
    g_frameClock.SetTimeFactor(0.0);
    SetObjectFadeInTime(0.0);
  }
  // True when rendering runs in software; in that case the time factor and the object fade-in time
  // were both set to 0 just above.
  return g_scene.softwareRendering;
}

void SceneShutdown() {
  // When the worker cannot be stopped nothing is freed, not even the star and particle lists, and
  // SceneObjectsHeldByWorker answers true from then on.
  if (!g_taskWorker.StopWorker()) {
    std::fprintf(stderr, "%s: the texture worker did not stop; leaving its objects to the end of the process\n",
                 platform::ProgramName());
    g_objectsHeldByWorker = true;
    return;
  }
  SetSunOccluders(nullptr, nullptr);
  DeleteAll();
  // Cleared so that SceneDrawObjects and SceneDrawTexts, which test rings for null, skip it.
  g_slots.rings = nullptr;
  DeleteStarList();
  DeleteParticleRingsList();
}

bool SceneObjectsHeldByWorker() { return g_objectsHeldByWorker; }


void SceneDrawObjects() {
  // The backdrop, stars, galaxies, supernovae and suns are drawn without a depth test, each over
  // the ones before, so they stay behind the depth-tested bodies drawn after them.
  glDisable(GL_DEPTH_TEST);
  if (ShowSpaceBackdrop.Get() == 1 && g_slots.backdrop != nullptr) g_slots.backdrop->Draw();
  if (ShowStars.Get() == 1) DrawStarField();
  if (ShowGalaxies.Get() == 1) DrawKind(kKindGalaxy);
  if (ShowSupernovae.Get() == 1) DrawKind(kKindSupernova);
  DrawKind(kKindSun);
  glEnable(GL_DEPTH_TEST);
  if (ShowMoons.Get() == 1) DrawKind(kKindMoon);
  if (ShowPlanets.Get() == 1) DrawKind(kKindPlanet);
  if (ShowComets.Get() == 1) {
    glEnable(GL_LINE_SMOOTH);
    DrawKind(kKindComet);
    glDisable(GL_LINE_SMOOTH);
  }
  if (ShowAsteroids.Get() == 1 && g_scene.asteroidScene && g_slots.asteroidTexture != nullptr)
    DrawAsteroidField(*g_slots.asteroidTexture);
  if (ShowPlanetaryRingsParticles.Get() == 1) DrawParticleRings();
  if (ShowClouds.Get() == 1 && g_slots.clouds != nullptr) {
    // GL_LEQUAL also lets cloud fragments pass at equal depth; GL_LESS is restored for what
    // follows.
    glDepthFunc(GL_LEQUAL);
    g_slots.clouds->Draw();
    glDepthFunc(GL_LESS);
  }
  if (ShowExplosions.Get() == 1) DrawKind(kKindExplosion);
  if (ShowPlanetaryRingsSmooth.Get() == 1 && g_slots.rings != nullptr) g_slots.rings->DrawUnordered();
}

// False without a desktop fade, and the caller then starts the new scene itself. Otherwise the
// ending is marked only from kNone, so a repeated call leaves kAfterThisFrame or kDue as it is,
// and the answer is true.
bool EndSceneAfterThisFrame() {
  if (g_slots.desktopFade == nullptr) return false;
  if (g_scene.ending == SceneState::Ending::kNone) g_scene.ending = SceneState::Ending::kAfterThisFrame;
  return true;
}

// Runs after a frame is drawn. The picture is taken of the old scene's last frame; desktopFade is
// set here, since only EndSceneAfterThisFrame sets kAfterThisFrame and it does so only when the
// fade exists.
void SceneFrameDrawn() {
  if (g_scene.ending != SceneState::Ending::kAfterThisFrame) return;
  g_slots.desktopFade->TakePicture();
  g_scene.ending = SceneState::Ending::kDue;
}

void SceneDrawTexts() {
  if (g_shell.preview) return;
  SetTextCursor(0.02f);
  if (ShowHelp.Get() == 1) DrawHelpText();
  // Statistics show only in developer mode with SD at 1.
  if (!DeveloperMode() || SD.Get() != 1) return;
  SceneStatistics statistics;
  statistics.sceneNumber = g_scene.sceneNumber;
  // The c_str pointer holds only until disabledElementName changes, and the statistics are drawn
  // at once.
  statistics.disabledElementName = g_scene.disabledElementName.c_str();
  if (g_slots.rings != nullptr) statistics.ringsDescription = g_slots.rings->Name();
  if (g_slots.planets[0] != nullptr) statistics.planetDescription = g_slots.planets[0]->Name();
  DrawStatisticsScreen(statistics);
}

void AdvanceElementDisableCycle() {
  // All eleven elements are switched back on before at most one is switched off.
  for (CSettingBool* s : {&ShowSpaceBackdrop, &ShowStars, &ShowPlanets, &ShowClouds, &ShowPlanetaryRingsSmooth,
                          &ShowPlanetaryRingsParticles, &ShowMoons, &ShowSuns, &ShowGalaxies, &ShowComets,
                          &ShowLensFlares})
    s->Set(1);
  // The counter runs 0 to 10 and wraps to 0. Entry 0 turns nothing off and has an empty name;
  // entry 5 turns off both ring styles.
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

// Answers true for a key it does not take, including a developer key outside developer mode, and
// false for a handled key.
bool SceneKey(unsigned key) {
  const bool developer = DeveloperMode();
  switch (key) {
    case VK_SPACE:
      // With a crossfade the switch waits for the end of this frame; otherwise a new scene is
      // generated at once.
      if (!EndSceneAfterThisFrame()) GenerateScene();
      return false;
    case 'M':
      ToggleMusic();
      return false;
    case 'P':
      // Toggles pause: a factor of 0 becomes 1 and any other factor becomes 0.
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
      // The cached copy in g_scene follows the setting so both stay in step.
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
