// Scene benchmark: how quickly new scenes show their new textures. Builds the
// saver's scene in an offscreen OpenGL context on the current display and runs
// its frame update for 20 scene changes at a two-second scene interval. Prints,
// for each change, the frames from the change until every enabled body draws
// its new texture (1 when the worker kept a generation ahead), and the time
// from the start of the scene set-up to the first fully textured scene.
//
//   DISPLAY=:1 build/bin/scene_bench
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/objects/smart_object_registry.h"
#include "app/objects/sphere_body.h"
#include "app/render/texture_helpers.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "common/random_generator.h"
#include "platform/gl_context.h"
#include "bench/private_settings.h"

namespace {

const int kWidth = 1280, kHeight = 720;
const int kSceneChanges = 20;

bool AllBodiesReady() {
  for (int i = 0; i < g_slots.sphereBodyCount; ++i) {
    const CSphereBody* body = g_slots.sphereBodies[i];
    if (body->m_enabled && !body->m_job.IsReady()) return false;
  }
  return true;
}

void Frame() {
  g_frameClock.Advance();
  UpdateAll();
  SceneUpdate();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SceneDrawObjects();
  SceneFrameDrawn();
  glFinish();
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithPrivateSettings(argv, "2.0000000000000000");

  (void)argc;
  if (!platform::MakeOffscreenContextCurrent(kWidth, kHeight)) {
    std::fprintf(stderr, "scene_bench: %s\n", platform::LastErrorText().c_str());
    return 2;
  }
  Seed.Set(42);
  SeedRandom(42);
  SetDrawingSize(kWidth, kHeight);
  glViewport(0, 0, kWidth, kHeight);
  ComputeTextureSizeCap(false);
  const auto start = std::chrono::steady_clock::now();
  g_frameClock.Start();
  SceneInit();
  while (!AllBodiesReady()) Frame();
  const double firstScene = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<int> framesToReady;
  int lastScene = g_scene.sceneNumber;
  int frames = 0;
  bool waiting = false;
  while (static_cast<int>(framesToReady.size()) < kSceneChanges) {
    Frame();
    if (g_scene.sceneNumber != lastScene) {
      lastScene = g_scene.sceneNumber;
      frames = 0;
      waiting = true;
    }
    if (waiting) {
      ++frames;
      if (AllBodiesReady()) {
        framesToReady.push_back(frames);
        waiting = false;
      }
    }
  }
  std::printf("first fully textured scene: %.3f s after the start\n", firstScene);
  std::printf("frames from a scene change until every body shows its new texture:");
  for (int f : framesToReady) std::printf(" %d", f);
  std::printf("\nworst: %d, scenes needing more than one frame: %ld of %d\n",
              *std::max_element(framesToReady.begin(), framesToReady.end()),
              static_cast<long>(std::count_if(framesToReady.begin(), framesToReady.end(), [](int f) { return f > 1; })),
              kSceneChanges);
  SceneShutdown();
  return 0;
}
