/* The audio plug-in's interface: libskyloom-audio.so (skyloom-audio.dll on
 * Windows), loaded at run time from the saver's companion folder and called
 * through function pointers resolved by name. Plain C types only, so that this
 * header is all the two sides share; the saver itself never sees the sound
 * system (SDL on Linux, waveOut on Windows).
 *
 * The plug-in decodes and plays one music stream at a time (Ogg Vorbis,
 * MP3/MP2/MP1, WAV; on Windows MP3 through the system's own decoder, which
 * offers Layer III only), from memory or from a file, on the system's default
 * sound output. Every call runs on the caller's thread; the sound is mixed on
 * a thread of the plug-in. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int SkyloomAudioBool;      /* 0 = false, anything else = true */
typedef uint32_t SkyloomAudioStream; /* stream handle, 0 = none */

/* The interface version this header describes. A caller uses the plug-in only
 * when SkyloomAudio_GetVersion answers exactly this value. */
#define SKYLOOM_AUDIO_VERSION 0x00010000u

/* The device SkyloomAudio_Init opens: the system's default sound output. */
#define SKYLOOM_AUDIO_DEFAULT_DEVICE 1

/* Stream flag: start again from the beginning at the end, for ever. */
#define SKYLOOM_AUDIO_LOOP 4u

/* SkyloomAudio_ErrorGetCode: what the calling thread's last call ran into
 * (SKYLOOM_AUDIO_OK when it succeeded). */
enum {
  SKYLOOM_AUDIO_OK = 0,
  SKYLOOM_AUDIO_ERROR_DEVICE = 1,    /* no such device number */
  SKYLOOM_AUDIO_ERROR_DRIVER = 2,    /* the sound output could not be opened */
  SKYLOOM_AUDIO_ERROR_ALREADY = 3,   /* Init while already initialised */
  SKYLOOM_AUDIO_ERROR_INIT = 4,      /* a call that needs Init before it */
  SKYLOOM_AUDIO_ERROR_FILEOPEN = 5,  /* the file could not be opened */
  SKYLOOM_AUDIO_ERROR_FORMAT = 6,    /* not a format the plug-in decodes */
  SKYLOOM_AUDIO_ERROR_HANDLE = 7,    /* no such stream */
  SKYLOOM_AUDIO_ERROR_PARAMETER = 8  /* an argument out of range */
};

/* The nine operations, with the names the plug-in exports them under. */
typedef SkyloomAudioBool (*SkyloomAudioInitFn)(int device, uint32_t frequency, uint32_t flags, void* window,
                                               const void* deviceGuid);
typedef SkyloomAudioBool (*SkyloomAudioFreeFn)(void);
typedef SkyloomAudioBool (*SkyloomAudioStartFn)(void);
typedef SkyloomAudioBool (*SkyloomAudioPauseFn)(void);
typedef float (*SkyloomAudioGetCpuFn)(void);
typedef uint32_t (*SkyloomAudioGetVersionFn)(void);
/* fromMemory: file points at length bytes (after offset), which must stay
 * valid as long as the stream exists. Otherwise file is a path; offset and
 * length must be 0 (the whole file). */
typedef SkyloomAudioStream (*SkyloomAudioStreamCreateFileFn)(SkyloomAudioBool fromMemory, const void* file,
                                                             uint64_t offset, uint64_t length, uint32_t flags);
typedef SkyloomAudioBool (*SkyloomAudioChannelPlayFn)(SkyloomAudioStream stream, SkyloomAudioBool restart);
typedef int (*SkyloomAudioErrorGetCodeFn)(void);

#define SKYLOOM_AUDIO_INIT_NAME "SkyloomAudio_Init"
#define SKYLOOM_AUDIO_FREE_NAME "SkyloomAudio_Free"
#define SKYLOOM_AUDIO_START_NAME "SkyloomAudio_Start"
#define SKYLOOM_AUDIO_PAUSE_NAME "SkyloomAudio_Pause"
#define SKYLOOM_AUDIO_GETCPU_NAME "SkyloomAudio_GetCPU"
#define SKYLOOM_AUDIO_GETVERSION_NAME "SkyloomAudio_GetVersion"
#define SKYLOOM_AUDIO_STREAMCREATEFILE_NAME "SkyloomAudio_StreamCreateFile"
#define SKYLOOM_AUDIO_CHANNELPLAY_NAME "SkyloomAudio_ChannelPlay"
#define SKYLOOM_AUDIO_ERRORGETCODE_NAME "SkyloomAudio_ErrorGetCode"

/* The plug-in's file name in the companion folder. */
#ifdef _WIN32
#define SKYLOOM_AUDIO_LIBRARY_NAME "skyloom-audio.dll"
#else
#define SKYLOOM_AUDIO_LIBRARY_NAME "libskyloom-audio.so"
#endif

#ifdef __cplusplus
}
#endif
