#pragma once
#include <string>

#include "audio/skyloom_audio.h"

namespace platform {

// The audio plug-in, loaded at run time with its nine operations resolved by
// name. A file that is missing, is no shared object (DLL on Windows), or lacks
// one of the nine names does not load. A plug-in that loads stays in memory
// to the process's end, whatever Free does to the handle.
class AudioLibrary {
 public:
  struct Functions {
    SkyloomAudioInitFn init = nullptr;
    SkyloomAudioFreeFn free = nullptr;
    SkyloomAudioStartFn start = nullptr;
    SkyloomAudioPauseFn pause = nullptr;
    SkyloomAudioGetCpuFn getCpu = nullptr;
    SkyloomAudioGetVersionFn getVersion = nullptr;
    SkyloomAudioStreamCreateFileFn streamCreateFile = nullptr;
    SkyloomAudioChannelPlayFn channelPlay = nullptr;
    SkyloomAudioErrorGetCodeFn errorGetCode = nullptr;
  };

  AudioLibrary() = default;
  ~AudioLibrary();
  AudioLibrary(const AudioLibrary&) = delete;
  AudioLibrary& operator=(const AudioLibrary&) = delete;

  bool Load(const std::string& path);
  bool IsLoaded() const { return handle_ != nullptr; }
  // Valid while loaded.
  const Functions& Calls() const { return calls_; }
  void Free();

 private:
  // Fills `calls` through the system's lookup of a name in the loaded file;
  // false when one of the nine is missing.
  using Lookup = void* (*)(void* handle, const char* name);
  static bool ResolveCalls(void* handle, Lookup lookup, Functions* calls);

  void* handle_ = nullptr;
  Functions calls_;
};

}  // namespace platform
