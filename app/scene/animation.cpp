// Scene animation: when a scene ends, and the camera's orbit.
#include "app/objects/comet.h"
#include "app/objects/planet.h"
#include "app/objects/explosion.h"
#include "app/objects/galaxy.h"
#include "app/objects/supernova.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/camera.h"
#include "app/render/math_utils.h"
#include "app/render/task_worker.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "platform/system_info.h"

namespace {

// The new scene's objects are updated before they are first drawn; what the
// last scene freed goes back to the system.
void StartNewScene() {
  GenerateScene();
  UpdateAll();
  platform::ReleaseFreeMemory();
}

}  // namespace

void SceneUpdate() {
  SceneState& s = g_scene;
  const float animationStep = static_cast<float>(g_frameClock.AnimationFrameTime());
  const float realStep = static_cast<float>(g_frameClock.RealFrameTime());

  // 1. The end of the scene; in software rendering a scene lasts until its
  // textures are built and five seconds have passed. A scene that crossfades
  // into the next is drawn once more and copied, and the new one starts in the
  // update after that.
  if (s.ending == SceneState::Ending::kDue) {
    s.ending = SceneState::Ending::kNone;
    StartNewScene();
  } else if (s.sceneInterval > 0.0f) {
    s.sceneInterval -= animationStep;
    s.sceneAge += realStep;
    if (s.sceneInterval <= 0.0f || (s.softwareRendering && g_taskWorker.TaskCount() == 0 && s.sceneAge >= 5.0f)) {
      if (!EndSceneAfterThisFrame()) StartNewScene();
    }
  }

  // 2-5. The camera on its orbit.
  s.distance.Advance(animationStep);
  s.elevation.Advance(animationStep);
  s.azimuth.Advance(animationStep);
  s.orbitAngle = WithinOneTurn(s.orbitAngle + animationStep * s.orbitSpeed);
  const float azimuth = SceneIntervalEnum.Get() == 3 ? s.orbitAngle : s.azimuth.Current();
  Vec3 eye = SphericalToVector(s.elevation.Current(), azimuth);
  eye.Scale(s.distance.Current());
  g_camera.eye = eye;

  // 6. Each supernova flares up about once in 200 seconds.
  if (ShowSupernovae.Get() == 1) TriggerSupernovae(g_slots.supernovae, SceneSlots::kSupernovae, realStep);

  // 7. Comets that reach the first planet burst on its surface.
  if (ShowComets.Get() == 1 && !s.asteroidScene)
    HandleCometImpacts(g_slots.comets, SceneSlots::kComets, g_slots.planets[0], g_slots.explosions,
                       SceneSlots::kExplosions, ShowExplosions.Get() == 1);
}
