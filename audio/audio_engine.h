#pragma once
#include <cstdint>
#include <vector>

#include "audio/alsa_messages.h"
#include "audio/cpu_meter.h"
#include "audio/skyloom_audio.h"

typedef struct _Mix_Music Mix_Music;

// What the plug-in's nine operations do, on SDL2 and SDL2_mixer: one sound
// output, music streams decoded as they play, one of them playing at a time.
// All calls on one thread (the caller's); SDL mixes on its own audio thread.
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
  struct Stream {
    Mix_Music* music = nullptr;
    bool loop = false;
  };

  // Records the outcome of a call and answers whether it succeeded.
  static bool Fail(int code);
  static bool Succeed();
  SkyloomAudioStream Add(Mix_Music* music, std::uint32_t flags);
  void FreeStreams();

  bool initialised_ = false;
  bool paused_ = false;
  std::vector<Stream> streams_;  // a stream's handle is its index + 1
  SkyloomAudioStream playing_ = 0;
  CpuMeter meter_;
  AlsaMessages alsaMessages_;
};
