// Audio benchmark: the processor share of the audio work while the built-in
// soundtrack plays, as the saver plays it (the plug-in loaded at run time, the
// soundtrack streamed from the program's own resource). Two figures per
// second and their means: the plug-in's own report (its audio thread's CPU
// time over wall time) and, as a check on it, this whole process's CPU time
// over wall time, which also counts anything the report might leave out.
//
//   build/bin/audio_cpu_bench [SECONDS]     (default 20)
//
// The sound goes to SDL's default output; SDL_AUDIODRIVER chooses another
// (dummy: nothing audible, mixed in real time all the same).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio/skyloom_audio.h"
#include "common/product_info.h"
#include "platform/audio_library.h"
#include "platform/system_info.h"
#include "resources/builtin_resources.h"

namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  if (seconds < 2) {
    std::fprintf(stderr, "usage: audio_cpu_bench [SECONDS >= 2]\n");
    return 2;
  }
  const std::string program = platform::ProgramPath();
  const std::string path = program.substr(0, program.rfind('/') + 1) + SKYLOOM_AUDIO_LIBRARY_NAME;
  platform::AudioLibrary library;
  if (!library.Load(path)) {
    std::fprintf(stderr, "audio_cpu_bench: cannot load %s\n", path.c_str());
    return 1;
  }
  const platform::AudioLibrary::Functions& audio = library.Calls();
  if (!audio.init(SKYLOOM_AUDIO_DEFAULT_DEVICE, 44100, 0, nullptr, nullptr)) {
    std::fprintf(stderr, "audio_cpu_bench: no sound output (error %d)\n", audio.errorGetCode());
    return 1;
  }
  const ResourceRecord* soundtrack = FindBuiltinResource("OGG", kProductInfo.soundtrackId);
  const SkyloomAudioStream stream =
      audio.streamCreateFile(1, soundtrack->data, 0, soundtrack->size, SKYLOOM_AUDIO_LOOP);
  if (stream == 0 || !audio.channelPlay(stream, 0)) {
    std::fprintf(stderr, "audio_cpu_bench: the soundtrack does not play (error %d)\n", audio.errorGetCode());
    return 1;
  }
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  std::printf("soundtrack %zu bytes, output driver %s, %d s\n", soundtrack->size, driver ? driver : "(default)", seconds);
  std::printf("%6s %14s %14s\n", "second", "plug-in %", "process %");
  // The first second starts the decoder and the output; it is shown, not counted.
  double reportSum = 0.0, processSum = 0.0;
  double cpu = ProcessCpuSeconds(), wall = WallSeconds();
  for (int s = 1; s <= seconds; ++s) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double nowCpu = ProcessCpuSeconds(), nowWall = WallSeconds();
    const double process = 100.0 * (nowCpu - cpu) / (nowWall - wall);
    const double report = audio.getCpu();
    cpu = nowCpu;
    wall = nowWall;
    std::printf("%6d %14.3f %14.3f\n", s, report, process);
    if (s > 1) {
      reportSum += report;
      processSum += process;
    }
  }
  std::printf("mean over seconds 2..%d: plug-in %.3f %%, process %.3f %% of one core (target: under 2 %%)\n", seconds,
              reportSum / (seconds - 1), processSum / (seconds - 1));
  audio.free();
  return 0;
}
