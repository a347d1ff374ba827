#include "tools/lab/lab_scene.h"

#include <GL/gl.h>

#include <cstdio>

#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "app/shell/opengl_window.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "common/random_generator.h"
#include "platform/gl_context.h"

// Repeats the saver's start-up order for a scene drawn offscreen. The Seed setting and the
// generator both take the same seed, and the offscreen context is made current before any GL call.
// The drawing state and texture cap are set up next, then the clock starts, and the worker is held
// before SceneInit generates the first scene. Only the context step reports failure.
bool StartLabScene(const char* command, std::uint32_t seed, int width, int height) {
  // The cast keeps all 32 bits, so seed 4294967295 is stored as -1.
  Seed.Set(static_cast<std::int32_t>(seed));
  if (!platform::MakeOffscreenContextCurrent(width, height)) {
    std::fprintf(stderr, "skyloom-lab %s: %s\n", command, platform::LastErrorText().c_str());
    return false;
  }
  // What the saver's start-up and window set-up do before the scene starts.
  g_shell.lowDetail = LowDetail.Get() == 1;
  SetTextureDetail(g_shell.lowDetail);
  SeedRandom(seed);
  SetDrawingSize(width, height);
  glViewport(0, 0, width, height);
  SetUpDrawingState();
  ComputeTextureSizeCap(false);
  g_frameClock.Start();
  // Held before SceneInit, so no texture task runs while the scene is being created.
  g_taskWorker.HoldTasks(true);
  SceneInit();
  return true;
}
