// Test fixture: a file in the audio plug-in's place that the saver must not
// use. Built twice: as a plug-in of another interface version that would
// gladly initialise (so a saver that ignored the version would stay quiet
// instead of beeping), and, with SKYLOOM_TEST_PLUGIN_INCOMPLETE, as one that
// lacks one of the nine operations.
#include "audio/skyloom_audio.h"

#ifdef _WIN32
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

EXPORT SkyloomAudioBool SkyloomAudio_Init(int, uint32_t, uint32_t, void*, const void*) { return 1; }
EXPORT SkyloomAudioBool SkyloomAudio_Free(void) { return 1; }
EXPORT SkyloomAudioBool SkyloomAudio_Start(void) { return 1; }
EXPORT SkyloomAudioBool SkyloomAudio_Pause(void) { return 1; }
EXPORT float SkyloomAudio_GetCPU(void) { return 0.0f; }
EXPORT SkyloomAudioStream SkyloomAudio_StreamCreateFile(SkyloomAudioBool, const void*, uint64_t, uint64_t, uint32_t) {
  return 1;
}
EXPORT int SkyloomAudio_ErrorGetCode(void) { return SKYLOOM_AUDIO_OK; }
#ifdef SKYLOOM_TEST_PLUGIN_INCOMPLETE
EXPORT uint32_t SkyloomAudio_GetVersion(void) { return SKYLOOM_AUDIO_VERSION; }
#else
EXPORT uint32_t SkyloomAudio_GetVersion(void) { return SKYLOOM_AUDIO_VERSION + 1; }
EXPORT SkyloomAudioBool SkyloomAudio_ChannelPlay(SkyloomAudioStream, SkyloomAudioBool) { return 1; }
#endif

}  // extern "C"
