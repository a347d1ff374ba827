#include "tools/lab/render_command.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/render/task_worker.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/frame_clock.h"
#include "app/shell/opengl_window.h"
#include "platform/clock.h"
#include "tools/lab/lab_arguments.h"
#include "tools/lab/lab_scene.h"
#include "tools/lab/png_file.h"
#include "tools/lab/private_settings_run.h"

namespace {

const char* kUsage =
    "usage: skyloom-lab render --seed S [--at SECONDS] [--size WxH] [--set NAME=VALUE]... OUT.png";
// The saver at a steady 60 frames a second.
const double kFrameStep = 1.0 / 60.0;
// Past the first scene's crossfade, well within its 20 seconds.
const double kDefaultSeconds = 15.0;
const double kMaxSeconds = 24.0 * 3600.0;
const long long kMaxEdge = 32767;
// The texture worker has never needed more than a few seconds for a scene.
const int kTaskTimeoutMs = 120000;

// The live session's texts (clock, frame rates, first-run notes and hints)
// and its performance check follow the clock on the wall, not the scene: off
// in a picture, unless the user's own changes after these turn them on again.
const char* const kPictureSettings[] = {"UCS=6", "ShowTime=0", "ShowFramerate=0", "ShowLargeSampleFramerate=0",
                                        "ShowFramerateHistogram=0", "VsyncEnabled=1"};

struct RenderRequest {
  std::uint32_t seed = 0;
  double seconds = kDefaultSeconds;
  long long width = 1920;
  long long height = 1080;
  const char* out = nullptr;
};

// "WIDTHxHEIGHT", both whole numbers from 1.
bool ParseSize(const char* text, long long* width, long long* height) {
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  const std::string w(text, x);
  return ParseDecimal(w.c_str(), 1, kMaxEdge, width) && ParseDecimal(x + 1, 1, kMaxEdge, height);
}

// The word after the option, which the parser has seen there.
const char* ValueOf(const std::vector<char*>& words, const char* option) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (std::strcmp(words[i], option) == 0) return words[i + 1];
  }
  return "";
}

// Sorts the arguments; kLabUsageError after saying why, else 0.
int ParseRequest(int argc, char** argv, RenderRequest* request, std::vector<std::string>* sets) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--set") != 0) {
      rest.push_back(argv[i]);
    } else if (i + 1 < argc) {
      sets->push_back(argv[++i]);
    } else {
      std::fprintf(stderr, "skyloom-lab render: missing value after \"--set\"\n");
      return kLabUsageError;
    }
  }
  LabArguments args("render", kUsage, {{"--seed", true}, {"--at", true}, {"--size", true}});
  if (!args.Parse(static_cast<int>(rest.size()), rest.data())) return kLabUsageError;
  if (args.Positional().size() != 1) return args.Usage();
  request->out = args.Positional()[0];
  if (!args.Seed(&request->seed)) return kLabUsageError;
  // The saver takes a seed of 0 as "a new one each time".
  if (request->seed == 0) return args.Fail("--seed must not be 0");
  if (args.Has("--at")) {
    float seconds = 0.0f;
    if (!args.Real("--at", &seconds)) return kLabUsageError;
    if (!(seconds >= 0.0f && seconds <= kMaxSeconds))
      return args.Fail("--at wants seconds from 0 to 86400, not", ValueOf(rest, "--at"));
    request->seconds = seconds;
  }
  if (args.Has("--size")) {
    const char* text = ValueOf(rest, "--size");
    if (!ParseSize(text, &request->width, &request->height))
      return args.Fail("--size wants WIDTHxHEIGHT, each from 1 to 32767, not", text);
  }
  return 0;
}

// Lets the texture worker run every task queued so far, in slot order, and
// holds it again. False when it did not finish in time.
bool RunQueuedTasks() {
  g_taskWorker.HoldTasks(false);
  const std::uint32_t start = platform::MillisecondClock();
  bool done = true;
  while (g_taskWorker.TaskCount() > 0) {
    if (platform::MillisecondClock() - start > static_cast<std::uint32_t>(kTaskTimeoutMs)) {
      done = false;
      break;
    }
    platform::SleepMilliseconds(1);
  }
  g_taskWorker.HoldTasks(true);
  return done;
}

// The saver's frames at a steady rate up to the moment asked for. Each frame
// updates and renders in full, as the saver's do (rendering draws from the
// generator too), but only the frames that can still be seen are drawn over
// the whole picture: the last one, the one a crossfade starts from (the old
// scene's last frame), and every frame when frames blend into the next. The others are clipped to a single pixel, which costs next to nothing
// at any size. The worker runs each frame's tasks between frames, in a fixed
// order, where the saver's worker runs them whenever it gets to them.
bool RenderFrames(long long frames) {
  glScissor(0, 0, 1, 1);
  for (long long frame = 1; frame <= frames; ++frame) {
    if (!RunQueuedTasks()) return false;
    g_frameClock.AdvanceBy(kFrameStep);
    UpdateFrame();
    const bool whole = frame == frames || FrameBlending.Get() == 1 ||
                       g_scene.ending == SceneState::Ending::kAfterThisFrame;
    if (whole) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      glEnable(GL_SCISSOR_TEST);
    }
    RenderFrame();
  }
  glDisable(GL_SCISSOR_TEST);
  glFinish();
  return true;
}

int RenderPicture(const RenderRequest& request) {
  const int width = static_cast<int>(request.width), height = static_cast<int>(request.height);
  if (!StartLabScene("render", request.seed, width, height)) return 1;
  GLint limits[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits);
  int result = 0;
  if (width > limits[0] || height > limits[1]) {
    std::fprintf(stderr, "skyloom-lab render: this renderer draws at most %dx%d\n", limits[0], limits[1]);
    result = 1;
  } else if (!RenderFrames(std::max(1LL, std::llround(request.seconds / kFrameStep)))) {
    std::fprintf(stderr, "skyloom-lab render: the texture worker did not finish its work\n");
    result = 1;
  } else {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // The offscreen context reads from the buffer it draws into.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::string problem;
    if (!WritePngFile(request.out, width, height, pixels.data(), &problem)) {
      std::fprintf(stderr, "skyloom-lab render: %s\n", problem.c_str());
      result = 1;
    }
  }
  g_taskWorker.HoldTasks(false);
  SceneShutdown();
  return result;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  const bool privateRun = InPrivateSettingsRun(&argc, &argv);
  RenderRequest request;
  std::vector<std::string> sets(std::begin(kPictureSettings), std::end(kPictureSettings));
  if (const int failed = ParseRequest(argc, argv, &request, &sets)) return failed;
  if (privateRun) return RenderPicture(request);
  return RunWithPrivateSettings("render", argc, argv, sets);
}
