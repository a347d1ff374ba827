#pragma once
#include <cstdint>

#include "audio/cpu_meter.h"
#include "audio/music_output.h"
#include "audio/skyloom_audio.h"

// What the plug-in's nine operations do, the same on every system: the checks
// of their arguments and of their order, the error codes, and the stream
// handles. The sound itself is the system's MusicOutput. All calls on one
// thread (the caller's).
class AudioEngine {
 public:
  AudioEngine() = default;
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  bool Init(int device, std::uint32_t frequency);
  bool Free();
  bool Start();
  bool Pause();
  float Cpu() const;
  std::uint32_t Version() const { return SKYLOOM_AUDIO_VERSION; }
  SkyloomAudioStream CreateStream(bool fromMemory, const void* file, std::uint64_t offset, std::uint64_t length,
                                  std::uint32_t flags);
  bool Play(SkyloomAudioStream stream, bool restart);
  // The error code of this thread's last call.
  static int LastError();

 private:
  // Records the outcome of a call and answers whether it succeeded.
  static bool Fail(int code);
  static bool Succeed();

  bool initialised_ = false;
  bool paused_ = false;
  CpuMeter meter_;
  MusicOutput output_{&meter_};  // a stream's handle is its index + 1
};
