#pragma once
#include <string>

// The scene manager's entry points, used by the saver's window procedures.

// One-time set-up after the OpenGL context exists; answers whether the scene
// runs in software rendering.
bool SceneInit();
void SceneShutdown();
void SceneUpdate();
void SceneDrawObjects();
void SceneDrawTexts();
// The scene's key commands; answers true when the key was NOT handled.
bool SceneKey(unsigned key);

// Scene-wide values.
struct SceneState {
  int sceneNumber = 0;
  bool asteroidScene = false;
  bool softwareRendering = false;
  bool shinyPlanets = false;
  int elementDisableCounter = 0;
  std::string disabledElementName;
};
extern SceneState g_scene;

// Switches every element back on, then one off by the next counter value.
void AdvanceElementDisableCycle();
