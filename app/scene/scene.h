#pragma once
#include <string>

#include "app/render/smoothy.h"

class CSmartObject;
class CSphereBody;
class CPlanet;
class CDesktopFade;
class CSun;
class CGalaxy;
class CSupernova;
class CComet;
class CExplosion;
class CPlanetRings;
class CAsteroid;
class CAsteroidTexture;
class CFlareTexture;

// The scene manager's entry points, used by the saver's window procedures.

// One-time set-up after the OpenGL context exists; answers whether the scene
// runs in software rendering.
bool SceneInit();
void SceneShutdown();
void SceneUpdate();
void SceneDrawObjects();
void SceneDrawTexts();
// At the end of every rendered frame, before it is shown: copies the scene's
// last frame for the crossfade into the next.
void SceneFrameDrawn();
// The scene's key commands; answers true when the key was NOT handled.
bool SceneKey(unsigned key);

// The fixed set of scene objects, created once from the settings. The registry
// owns the objects; the slots only point at them. A slot whose element is off
// (or whose class is still to come) stays empty.
struct SceneSlots {
  static constexpr int kMaxSuns = 4;
  static constexpr int kFlareTextures = 6;
  static constexpr int kMoons = 8;
  static constexpr int kAsteroids = 150;
  static constexpr int kGalaxies = 2;
  static constexpr int kSupernovae = 2;
  static constexpr int kComets = 150;
  static constexpr int kExplosions = 5;
  static constexpr int kMaxSphereBodies = 12;  // two planets, clouds, backdrop, eight moons

  bool starField = false;
  bool particleRings = false;
  CFlareTexture* flareTextures[kFlareTextures] = {};
  CSun* suns[kMaxSuns] = {};
  int sunCount = 0;
  bool sunsShown = false;
  CPlanet* planets[2] = {};
  CSphereBody* clouds = nullptr;
  CSphereBody* backdrop = nullptr;
  CSphereBody* moons[kMoons] = {};
  CAsteroid* asteroids[kAsteroids] = {};
  CAsteroidTexture* asteroidTexture = nullptr;
  CGalaxy* galaxies[kGalaxies] = {};
  CSupernova* supernovae[kSupernovae] = {};
  CComet* comets[kComets] = {};
  CExplosion* explosions[kExplosions] = {};
  CPlanetRings* rings = nullptr;
  CDesktopFade* desktopFade = nullptr;

  // The planets, clouds, backdrop and moons in creation order; scene
  // generation re-randomises each of them.
  CSphereBody* sphereBodies[kMaxSphereBodies] = {};
  int sphereBodyCount = 0;
};

// Scene-wide values.
struct SceneState {
  int sceneNumber = 0;
  bool asteroidScene = false;
  float firstPlanetRadius = 0.0f;
  float secondPlanetRadius = 0.0f;
  float sceneInterval = 0.0f;  // seconds until the next automatic scene; 0: only on the space bar
  float sceneAge = 0.0f;       // real seconds since the scene began
  float orbitSpeed = 0.0f;     // degrees per second around the planet
  float orbitAngle = 0.0f;     // the azimuth in manual mode, kept within one turn
  float crossfadeDuration = 0.0f;
  CSmoothy distance;
  CSmoothy elevation;
  CSmoothy azimuth;
  // A scene that crossfades into the next ends with a frame drawn in full:
  // that frame is copied before it is shown (after a swap the back buffer's
  // contents are undefined), and the update after it starts the new scene.
  enum class Ending { kNone, kAfterThisFrame, kDue };
  Ending ending = Ending::kNone;
  bool softwareRendering = false;
  bool shinyPlanets = false;
  int elementDisableCounter = 0;
  std::string disabledElementName;
};

extern SceneSlots g_slots;
extern SceneState g_scene;

// True when the worker could not be stopped at shutdown and the objects were
// left alone for it.
bool SceneObjectsHeldByWorker();

// Makes a new scene out of the fixed objects: every random decision in a fixed
// order, then the crossfade.
void GenerateScene();

// Ends the scene after the frame drawn next, when a crossfade will start from
// that frame; answers false when there is none, and the caller starts the new
// scene at once.
bool EndSceneAfterThisFrame();

// Creates the fixed scene objects as the settings say.
void CreateSceneObjects();
// Switches every element back on, then one off by the next counter value.
void AdvanceElementDisableCycle();
