// Scene generation: every decision of a new scene, drawn from the main thread's
// generator in a fixed order, so that a fixed seed reproduces the first scene.
#include <cstring>

#include "app/objects/comet.h"
#include "app/objects/explosion.h"
#include "app/objects/galaxy.h"
#include "app/objects/supernova.h"
#include "app/objects/particle_rings.h"
#include "app/objects/planet_rings.h"
#include "app/objects/star_field.h"
#include "app/objects/asteroid.h"
#include "app/objects/asteroid_field.h"
#include "app/render/math_utils.h"
#include "app/objects/asteroid_texture.h"
#include "app/objects/desktop_fade.h"
#include "app/objects/flare_texture.h"
#include "app/objects/sun.h"
#include "app/objects/planet.h"
#include "app/render/camera.h"
#include "app/render/random.h"
#include "common/random_generator.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/shell_state.h"

namespace {

int Draw() { return RandomDraw(); }

float SceneIntervalSeconds() {
  const double seconds = SceneIntervalS.Get();
  if (seconds != 0.0) return static_cast<float>(seconds);
  switch (SceneIntervalEnum.Get()) {
    case 0: return 20.0f;
    case 1: return 40.0f;
    case 2: return 60.0f;
    case 3: return 0.0f;
    default:
      SceneIntervalEnum.Set(0);
      return 20.0f;
  }
}

void ChooseCamera() {
  SceneState& s = g_scene;
  // Distance: in and out, out and in, or once either way.
  static const float kDistance[5][3] = {{1700, 500, 2}, {1700, 500, 2}, {500, 1700, 2}, {500, 1700, 1}, {1700, 500, 1}};
  const int k = Draw() % 5;
  float start = kDistance[k][0], target = kDistance[k][1];
  if (Draw() % 25 == 0) start = target = 1100.0f;
  s.distance.SetMode(static_cast<int>(kDistance[k][2]));
  s.distance.SetCurrent(start);
  s.distance.Start(target, s.sceneInterval);

  // Elevation: from one side of the equator to the other, now and then not.
  float e = RandomUnit() * 35.0f + 5.0f;
  RandomSign(e);
  float elevationTarget = -e;
  if (Draw() % 25 == 0) elevationTarget = e;
  s.elevation.SetCurrent(e);
  s.elevation.SetMode(CSmoothy::kEaseInOut);
  s.elevation.Start(elevationTarget, s.sceneInterval);

  // Orbit: the azimuth goes on from where the last scene left it.
  const float maxSpeed = LowDetail.Get() == 1 ? 8.0f : 16.0f;
  s.orbitSpeed = RandomUnit() * (maxSpeed - 4.0f) + 4.0f;
  RandomSign(s.orbitSpeed);
  s.azimuth.SetMode(CSmoothy::kEaseInOut);
  s.azimuth.SetCurrent(WithinOneTurn(s.azimuth.Current()));
  float azimuthTarget = s.azimuth.Current() + s.orbitSpeed * s.sceneInterval;
  if (Draw() % 50 == 0) azimuthTarget = s.azimuth.Current();
  s.azimuth.Start(azimuthTarget, s.sceneInterval);

  const float x = RandomUnit() * 200.0f - 100.0f;
  const float y = RandomUnit() * 180.0f - 90.0f;
  g_camera.target = Vec3{x, y, 0.0f};
}

}  // namespace

void GenerateScene() {
  SceneState& s = g_scene;
  SceneSlots& slots = g_slots;
  // 1-2. The scene and whether it is an asteroid field.
  s.sceneNumber += 1;
  s.asteroidScene = ShowAsteroids.Get() == 1 && s.sceneNumber > 1 && slots.asteroidTexture != nullptr && Draw() % 10 == 0;

  // 3. The explosions wait for the next impact.
  if (ShowExplosions.Get() == 1) {
    for (CExplosion* explosion : slots.explosions) {
      if (explosion != nullptr) explosion->SetEnabled(false);
    }
  }

  // 4. None, one or two galaxies, each with a new look.
  if (ShowGalaxies.Get() == 1 && slots.galaxies[0] != nullptr) {
    for (CGalaxy* galaxy : slots.galaxies) galaxy->SetEnabled(false);
    const int shown = RandomInt(0, 2);
    for (int i = 0; i < shown; ++i) {
      slots.galaxies[i]->SetEnabled(true);
      slots.galaxies[i]->Init();
    }
  }

  // 5. Supernovae wait for the animation's trigger.
  if (ShowSupernovae.Get() == 1) {
    for (CSupernova* supernova : slots.supernovae) {
      if (supernova != nullptr) supernova->SetEnabled(false);
    }
  }

  // 6. New flare shapes for every scene.
  if (ShowLensFlares.Get() == 1) {
    for (CFlareTexture* texture : slots.flareTextures) {
      if (texture != nullptr) texture->Regenerate();
    }
  }

  // 7. Suns: each on with a fixed chance, and always at least the first.
  int sunsOn = 0;
  for (int i = 0; i < slots.sunCount; ++i) {
    CSun* sun = slots.suns[i];
    sun->SetEnabled(Draw() % 10 < (s.asteroidScene ? 5 : 6));
    if (sun->m_enabled) {
      ++sunsOn;
      sun->Init();
    }
  }
  if (sunsOn == 0 && slots.suns[0] != nullptr) {
    slots.suns[0]->SetEnabled(true);
    slots.suns[0]->Init();
  }

  // 8. Moons: three in ten on, none in an asteroid scene.
  if (ShowMoons.Get() == 1) {
    for (CSphereBody* moon : slots.moons) {
      if (moon == nullptr) continue;
      moon->SetEnabled(s.asteroidScene ? false : Draw() % 10 < 3);
    }
  }

  // 9. Every sphere body's new look.
  for (int i = 0; i < slots.sphereBodyCount; ++i) slots.sphereBodies[i]->Init();

  // 10. The first planet, unless the planet gives way to an asteroid field.
  s.firstPlanetRadius = 0.0f;
  if (CPlanet* first = slots.planets[0]) {
    first->SetEnabled(!s.asteroidScene);
    if (first->m_enabled) s.firstPlanetRadius = first->m_radius;
  }

  // 11. The second planet's place, far out.
  s.secondPlanetRadius = 0.0f;
  if (CPlanet* second = slots.planets[1]) {
    Vec3 direction;
    direction.x = RandomUnit() * 10.0f - 5.0f;
    direction.y = RandomUnit() - 0.5f;
    direction.z = RandomUnit() * 10.0f - 5.0f;
    direction.Normalize();
    direction.Scale(RandomUnit() * 7000.0f + 11000.0f);
    second->m_position = direction;
    s.secondPlanetRadius = second->m_radius;
  }

  // 12. Comets: mostly a few, now and then a swarm; none aims at the planet in
  // an asteroid scene.
  if (ShowComets.Get() == 1 && slots.comets[0] != nullptr) {
    for (CComet* comet : slots.comets) comet->SetEnabled(false);
    int count = RandomFallingInt(0, 30);
    if (Draw() % 100 == 0) count = RandomFallingInt(30, 150);
    for (int i = 0; i < count && i < SceneSlots::kComets; ++i) {
      slots.comets[i]->SetEnabled(true);
      slots.comets[i]->Launch(!s.asteroidScene);
    }
  }

  // 13. Asteroids: in an asteroid scene a new field of 50 to 150, each one that
  // touches an earlier shown one hidden (it switches itself off in its first
  // update).
  if (ShowAsteroids.Get() == 1 && slots.asteroidTexture != nullptr) {
    for (CAsteroid* asteroid : slots.asteroids) asteroid->SetEnabled(false);
    if (s.asteroidScene) {
      RandomizeAsteroidField();
      const int n = RandomFallingInt(50, 150);
      slots.asteroidTexture->Init();
      for (int i = 0; i < n; ++i) {
        slots.asteroids[i]->SetEnabled(true);
        slots.asteroids[i]->Build();
        MarkIfOverlapping(slots.asteroids, i);
      }
    }
  }

  // 14. Clouds hug the first planet.
  if (slots.clouds != nullptr) {
    slots.clouds->m_radius = (RandomUnit() * 0.003f + 1.01f) * s.firstPlanetRadius;
    slots.clouds->SetEnabled(!s.asteroidScene);
  }

  // 15. The second planet shows one scene in three, and in every asteroid scene.
  if (CPlanet* second = slots.planets[1]) {
    const bool shown = Draw() % 3 == 0;
    second->SetEnabled(shown || s.asteroidScene);
  }

  // 16. Big points outside the preview, huge points except on Intel drivers.
  const bool bigPoints = !g_shell.preview;
  const bool hugePoints = std::strstr(OpenGLVendor.Get(), "Intel") == nullptr;

  // 17-18. Rings: one scene in five, and always in the first scene of the first
  // runs; particle rings one time in three where they exist. The ring draw is made
  // in every scene that is not an asteroid scene, whichever ring styles exist, so
  // the camera draws that follow do not depend on the ring settings.
  if (slots.rings != nullptr) slots.rings->SetEnabled(false);
  DeactivateParticleRings();
  if (!s.asteroidScene && (Draw() % 5 == 0 || (s.sceneNumber == 1 && UCS.Get() <= 5))) {
    if (ShowPlanetaryRingsParticles.Get() == 1 && Draw() % 3 == 0) {
      const int most = LowDetail.Get() == 1 ? 12500 : 25000;
      BuildParticleRings(RandomInt(most / 3, most), s.firstPlanetRadius, bigPoints, hugePoints);
    } else if (slots.rings != nullptr) {
      slots.rings->SetBaseRadius(s.firstPlanetRadius);
      slots.rings->Init();
      slots.rings->SetEnabled(true);
    }
  }

  // 19. Stars.
  if (ShowStars.Get() == 1) {
    const int most = LowDetail.Get() == 1 ? 15000 : 30000;
    BuildStarField(RandomInt(most / 4, most), bigPoints, hugePoints, 20000.0f);
  }

  // 20. How long the scene lasts.
  s.sceneInterval = SceneIntervalSeconds();
  s.sceneAge = 0.0f;

  // 21-24. The camera's path.
  ChooseCamera();

  // 25. The crossfade from the last picture.
  if (slots.desktopFade != nullptr) {
    float duration = s.sceneNumber == 1 ? 10.0f : CrossfadeTimeFactor.Get() * 5.0f;
    if (duration > s.sceneInterval) duration = s.sceneInterval * 0.9f;
    s.crossfadeDuration = duration;
    slots.desktopFade->StartFade(duration);
  }
}
