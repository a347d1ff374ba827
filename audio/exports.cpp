// The plug-in's exported operations, the same on every system; everything
// else in it stays hidden.
#include "audio/audio_engine.h"
#include "audio/skyloom_audio.h"

#ifdef _WIN32
#define SKYLOOM_AUDIO_EXPORT __declspec(dllexport)
#else
#define SKYLOOM_AUDIO_EXPORT __attribute__((visibility("default")))
#endif

namespace {

AudioEngine& Engine() {
  static AudioEngine engine;
  return engine;
}

}  // namespace

extern "C" {

// flags, window and deviceGuid are accepted for the interface's sake: the
// output needs no window, and there is only the default device to choose.
SKYLOOM_AUDIO_EXPORT SkyloomAudioBool SkyloomAudio_Init(int device, uint32_t frequency, uint32_t, void*, const void*) {
  return Engine().Init(device, frequency);
}

SKYLOOM_AUDIO_EXPORT SkyloomAudioBool SkyloomAudio_Free(void) { return Engine().Free(); }

SKYLOOM_AUDIO_EXPORT SkyloomAudioBool SkyloomAudio_Start(void) { return Engine().Start(); }

SKYLOOM_AUDIO_EXPORT SkyloomAudioBool SkyloomAudio_Pause(void) { return Engine().Pause(); }

SKYLOOM_AUDIO_EXPORT float SkyloomAudio_GetCPU(void) { return Engine().Cpu(); }

SKYLOOM_AUDIO_EXPORT uint32_t SkyloomAudio_GetVersion(void) { return Engine().Version(); }

SKYLOOM_AUDIO_EXPORT SkyloomAudioStream SkyloomAudio_StreamCreateFile(SkyloomAudioBool fromMemory, const void* file,
                                                                      uint64_t offset, uint64_t length,
                                                                      uint32_t flags) {
  return Engine().CreateStream(fromMemory != 0, file, offset, length, flags);
}

SKYLOOM_AUDIO_EXPORT SkyloomAudioBool SkyloomAudio_ChannelPlay(SkyloomAudioStream stream, SkyloomAudioBool restart) {
  return Engine().Play(stream, restart != 0);
}

SKYLOOM_AUDIO_EXPORT int SkyloomAudio_ErrorGetCode(void) { return AudioEngine::LastError(); }

}  // extern "C"
