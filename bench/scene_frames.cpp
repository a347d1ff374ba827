// Full-scene frame benchmark: the default scene at 1920 × 1080 for 60 seconds
// with a new scene every 15 seconds, through the saver's own frame update and
// render, in an offscreen OpenGL context on the current display. Prints the
// median frames per second, the median and 99th-percentile frame time, the
// worst frame within a second after each scene change, and the peak resident
// memory; then, to show where the time goes, the median frame while the
// crossfade runs against the median of the other frames, the update's share
// of each worst frame, the frames in CPU time, and, as a yardstick for the
// machine itself, the same figures for a fixed workload that draws exactly the
// same every frame (on a shared machine its own 99th percentile shows how much
// of the spread is not the scene's).
//
//   DISPLAY=:1 build/bin/scene_frames_bench [seconds]
#include <GL/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/render/texture_helpers.h"
#include "app/scene/scene.h"
#include "app/settings/registry_key.h"
#include "app/settings/settings_catalogue.h"
#include "app/objects/desktop_fade.h"
#include "app/shell/frame_clock.h"
#include "app/shell/opengl_window.h"
#include "app/shell/screen_metrics.h"
#include "common/random_generator.h"
#include "platform/gl_context.h"
#include "bench/private_settings.h"

namespace {

const int kWidth = 1920, kHeight = 1080;

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1));
  return values[index];
}

// CPU time of the whole process (every thread: the renderer's, the texture
// worker's, this one), in milliseconds. Unlike the clock on the wall it does
// not run on while another guest of a shared machine has the processor.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// One line: the median and 99th percentile of a set of frame figures.
void PrintSpread(const char* what, const std::vector<double>& values) {
  const double median = Percentile(values, 0.5);
  std::printf("%s: median %.2f ms, 99th percentile %.2f ms (%.2f x median)\n", what, median, Percentile(values, 0.99),
              Percentile(values, 0.99) / median);
}

// Clears and lays two blended quads over the whole window, every frame the
// same, for `seconds`; answers the frame times on the wall clock and in CPU
// time.
void FixedWorkloadFrames(double seconds, std::vector<double>* wallMs, std::vector<double>* cpuMs) {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto frameStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int pass = 0; pass < 2; ++pass) {
      glColor4f(0.5f, 0.25f, 0.125f, 0.5f);
      glBegin(GL_QUADS);
      glVertex2f(0.0f, 0.0f);
      glVertex2f(1.0f, 0.0f);
      glVertex2f(1.0f, 1.0f);
      glVertex2f(0.0f, 1.0f);
      glEnd();
    }
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    wallMs->push_back(std::chrono::duration<double, std::milli>(now - frameStart).count());
    cpuMs->push_back(ProcessCpuMs() - cpuStart);
    if (std::chrono::duration<double>(now - start).count() >= seconds) break;
  }
  glDisable(GL_BLEND);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithPrivateSettings(argv, "15.0000000000000000");

  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  if (!platform::MakeOffscreenContextCurrent(kWidth, kHeight)) {
    std::fprintf(stderr, "scene_frames_bench: %s\n", platform::LastErrorText().c_str());
    return 2;
  }
  Seed.Set(42);
  UCS.Set(10);
  SeedRandom(42);
  SetDrawingSize(kWidth, kHeight);
  glViewport(0, 0, kWidth, kHeight);
  SetUpDrawingState();
  ComputeTextureSizeCap(false);
  g_frameClock.Start();
  SceneInit();

  std::vector<double> frameMs;
  std::vector<double> frameCpuMs;
  std::vector<double> fadingMs, otherMs;  // frames with and without the crossfade over them
  std::vector<double> worstAfterChange;
  std::vector<double> worstUpdateAfterChange;  // the update's share of that frame
  int lastScene = g_scene.sceneNumber;
  double changeAt = -1.0;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto frameStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    g_frameClock.Advance();
    UpdateFrame();
    glFinish();
    const auto updated = std::chrono::steady_clock::now();
    RenderFrame();
    glFinish();  // stands in for the swap
    const auto now = std::chrono::steady_clock::now();
    const double updateMs = std::chrono::duration<double, std::milli>(updated - frameStart).count();
    const double ms = std::chrono::duration<double, std::milli>(now - frameStart).count();
    const double t = std::chrono::duration<double>(now - start).count();
    frameMs.push_back(ms);
    frameCpuMs.push_back(ProcessCpuMs() - cpuStart);
    const bool fading = g_slots.desktopFade != nullptr && g_slots.desktopFade->m_enabled;
    (fading ? fadingMs : otherMs).push_back(ms);
    if (g_scene.sceneNumber != lastScene) {
      lastScene = g_scene.sceneNumber;
      changeAt = t;
      worstAfterChange.push_back(0.0);
      worstUpdateAfterChange.push_back(0.0);
    }
    if (changeAt >= 0.0 && t - changeAt <= 1.0 && ms > worstAfterChange.back()) {
      worstAfterChange.back() = ms;
      worstUpdateAfterChange.back() = updateMs;
    }
    if (t >= seconds) break;
  }
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const double median = Percentile(frameMs, 0.5);
  std::printf("frames: %zu in %.0f s at %dx%d\n", frameMs.size(), seconds, kWidth, kHeight);
  std::printf("median: %.1f frames/s (%.2f ms a frame)\n", 1000.0 / median, median);
  std::printf("99th percentile frame time: %.2f ms (%.2f x median)\n", Percentile(frameMs, 0.99),
              Percentile(frameMs, 0.99) / median);
  std::printf("worst frame within a second of each scene change:");
  for (size_t i = 0; i < worstAfterChange.size(); ++i)
    std::printf(" %.2f ms (%.2f x; update %.2f ms)", worstAfterChange[i], worstAfterChange[i] / median,
                worstUpdateAfterChange[i]);
  std::printf("\npeak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  if (!fadingMs.empty() && !otherMs.empty()) {
    const double fadingMedian = Percentile(fadingMs, 0.5), otherMedian = Percentile(otherMs, 0.5);
    std::printf("crossfade frames: %zu, median %.2f ms; other frames: %zu, median %.2f ms, 99th percentile %.2f ms "
                "(%.2f x their median)\n",
                fadingMs.size(), fadingMedian, otherMs.size(), otherMedian, Percentile(otherMs, 0.99),
                Percentile(otherMs, 0.99) / otherMedian);
  }
  SceneShutdown();

  PrintSpread("scene frames in CPU time of all threads", frameCpuMs);
  std::vector<double> fixedMs, fixedCpuMs;
  FixedWorkloadFrames(10.0, &fixedMs, &fixedCpuMs);
  std::printf("fixed workload, the same every frame, 10 s (%zu frames):\n", fixedMs.size());
  PrintSpread("  on the wall clock (the machine's own spread)", fixedMs);
  PrintSpread("  in CPU time of all threads", fixedCpuMs);
  return 0;
}
