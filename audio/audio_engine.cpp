#include "audio/audio_engine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <climits>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "platform/session_bus.h"

namespace {

thread_local int t_lastError = SKYLOOM_AUDIO_OK;

// Samples per mixed buffer: about 93 ms at 44.1 kHz. Music needs no low
// latency, and fewer, larger buffers cost less processor time.
constexpr int kBufferSamples = 4096;

void SDLCALL AfterMix(void* meter, Uint8*, int) { static_cast<CpuMeter*>(meter)->Sample(); }

// The formats the plug-in offers. SDL_mixer recognises more (MIDI, modules,
// FLAC, Opus); those are refused rather than half supported.
bool OfferedType(Mix_MusicType type) { return type == MUS_WAV || type == MUS_OGG || type == MUS_MP3; }

// MPEG audio layers I and II carry no mark at their start that SDL_mixer
// knows; their file name says what they are.
bool NamedAsMpegAudio(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return false;
  for (const char* ext : {".mp1", ".mp2", ".mp3", ".mpa", ".mpga"}) {
    if (strcasecmp(dot, ext) == 0) return true;
  }
  return false;
}

// Ends SDL's audio and, when nothing else of SDL is in use, SDL itself: SDL
// keeps memory of its own until SDL_Quit, which unloading the plug-in would
// otherwise leave behind for good.
void QuitSdl() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

AudioEngine::~AudioEngine() {
  if (initialised_) Free();
}

bool AudioEngine::Fail(int code) {
  t_lastError = code;
  return false;
}

bool AudioEngine::Succeed() {
  t_lastError = SKYLOOM_AUDIO_OK;
  return true;
}

int AudioEngine::LastError() { return t_lastError; }

bool AudioEngine::Init(int device, std::uint32_t frequency) {
  if (initialised_) return Fail(SKYLOOM_AUDIO_ERROR_ALREADY);
  if (device != SKYLOOM_AUDIO_DEFAULT_DEVICE) return Fail(SKYLOOM_AUDIO_ERROR_DEVICE);
  if (frequency == 0 || frequency > 192000) return Fail(SKYLOOM_AUDIO_ERROR_PARAMETER);
  // SDL's start-up connects to the session bus; a host that has not said
  // which bus to use must not get one launched on its behalf.
  platform::UseOnlyAnnouncedSessionBus();
  alsaMessages_.Silence();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    alsaMessages_.Restore();
    return Fail(SKYLOOM_AUDIO_ERROR_DRIVER);
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  // No changes allowed: SDL converts to the output's own format itself, so the
  // mix is always 16-bit stereo at the asked frequency.
  if (Mix_OpenAudioDevice(static_cast<int>(frequency), AUDIO_S16SYS, 2, kBufferSamples, nullptr, 0) != 0) {
    Mix_Quit();
    QuitSdl();
    alsaMessages_.Restore();
    return Fail(SKYLOOM_AUDIO_ERROR_DRIVER);
  }
  meter_.Reset();
  Mix_SetPostMix(AfterMix, &meter_);
  initialised_ = true;
  paused_ = false;
  return Succeed();
}

bool AudioEngine::Free() {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  Mix_HaltMusic();
  Mix_SetPostMix(nullptr, nullptr);
  FreeStreams();
  Mix_CloseAudio();
  Mix_Quit();
  QuitSdl();
  alsaMessages_.Restore();
  initialised_ = false;
  paused_ = false;
  return Succeed();
}

bool AudioEngine::Start() {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  if (paused_) {
    meter_.Reset();
    Mix_ResumeMusic();
    paused_ = false;
  }
  return Succeed();
}

bool AudioEngine::Pause() {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  if (!paused_) {
    Mix_PauseMusic();
    meter_.Reset();
    paused_ = true;
  }
  return Succeed();
}

float AudioEngine::Cpu() const {
  if (!initialised_ || paused_) return 0.0f;
  return meter_.Percent();
}

// Fail() answers false, which as a stream handle is 0: no stream.
SkyloomAudioStream AudioEngine::CreateStream(bool fromMemory, const void* file, std::uint64_t offset,
                                             std::uint64_t length, std::uint32_t flags) {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  if (file == nullptr) return Fail(fromMemory ? SKYLOOM_AUDIO_ERROR_PARAMETER : SKYLOOM_AUDIO_ERROR_FILEOPEN);
  Mix_Music* music = nullptr;
  if (fromMemory) {
    if (length == 0 || length > INT_MAX) return Fail(SKYLOOM_AUDIO_ERROR_PARAMETER);
    SDL_RWops* source = SDL_RWFromConstMem(static_cast<const char*>(file) + offset, static_cast<int>(length));
    if (source == nullptr) return Fail(SKYLOOM_AUDIO_ERROR_PARAMETER);
    music = Mix_LoadMUS_RW(source, 1);
  } else {
    // Only whole files: a part of one is not offered.
    if (offset != 0 || length != 0) return Fail(SKYLOOM_AUDIO_ERROR_PARAMETER);
    const char* path = static_cast<const char*>(file);
    // Regular files only: opening a named pipe would wait for a writer, and a
    // device such as /dev/zero never ends; either would hang the caller.
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return Fail(SKYLOOM_AUDIO_ERROR_FILEOPEN);
    SDL_RWops* source = SDL_RWFromFile(path, "rb");
    if (source == nullptr) return Fail(SKYLOOM_AUDIO_ERROR_FILEOPEN);
    music = Mix_LoadMUS_RW(source, 1);
    if (music == nullptr && NamedAsMpegAudio(path)) {
      source = SDL_RWFromFile(path, "rb");
      if (source != nullptr) music = Mix_LoadMUSType_RW(source, MUS_MP3, 1);
    }
  }
  if (music != nullptr && !OfferedType(Mix_GetMusicType(music))) {
    Mix_FreeMusic(music);
    music = nullptr;
  }
  if (music == nullptr) return Fail(SKYLOOM_AUDIO_ERROR_FORMAT);
  Succeed();
  return Add(music, flags);
}

SkyloomAudioStream AudioEngine::Add(Mix_Music* music, std::uint32_t flags) {
  streams_.push_back({music, (flags & SKYLOOM_AUDIO_LOOP) != 0});
  return static_cast<SkyloomAudioStream>(streams_.size());
}

bool AudioEngine::Play(SkyloomAudioStream stream, bool restart) {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  if (stream == 0 || stream > streams_.size()) return Fail(SKYLOOM_AUDIO_ERROR_HANDLE);
  // A stream already playing goes on where it is, unless asked to restart.
  if (stream == playing_ && Mix_PlayingMusic() && !restart) return Succeed();
  const Stream& chosen = streams_[stream - 1];
  if (Mix_PlayMusic(chosen.music, chosen.loop ? -1 : 0) != 0) return Fail(SKYLOOM_AUDIO_ERROR_FORMAT);
  playing_ = stream;
  return Succeed();
}

void AudioEngine::FreeStreams() {
  for (Stream& stream : streams_) Mix_FreeMusic(stream.music);
  streams_.clear();
  playing_ = 0;
}
