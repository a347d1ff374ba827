// The sound output on Linux: SDL2 and SDL2_mixer, which decode the music as it
// plays and mix on SDL's audio thread.
#include "audio/music_output.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <limits>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "audio/linux/alsa_messages.h"
#include "audio/skyloom_audio.h"
#include "platform/session_bus.h"

namespace {

// Samples per mixed buffer: about 93 ms at 44.1 kHz. Music needs no low
// latency, and fewer, larger buffers cost less processor time.
constexpr int kBufferSamples = 4096;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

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

struct MusicOutput::State {
  struct Stream {
    Mix_Music* music = nullptr;
    bool loop = false;
  };

  CpuMeter* meter = nullptr;
  std::vector<Stream> streams;
  std::size_t playing = kNone;
  AlsaMessages alsaMessages;

  int Add(Mix_Music* music, bool loop) {
    if (music != nullptr && !OfferedType(Mix_GetMusicType(music))) {
      Mix_FreeMusic(music);
      music = nullptr;
    }
    if (music == nullptr) return SKYLOOM_AUDIO_ERROR_FORMAT;
    streams.push_back({music, loop});
    return SKYLOOM_AUDIO_OK;
  }
};

MusicOutput::MusicOutput(CpuMeter* meter) : state_(new State) { state_->meter = meter; }

MusicOutput::~MusicOutput() = default;

bool MusicOutput::Open(std::uint32_t frequency) {
  // SDL's start-up connects to the session bus; a host that has not said
  // which bus to use must not get one launched on its behalf.
  platform::UseOnlyAnnouncedSessionBus();
  state_->alsaMessages.Silence();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    state_->alsaMessages.Restore();
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  // No changes allowed: SDL converts to the output's own format itself, so the
  // mix is always 16-bit stereo at the asked frequency.
  if (Mix_OpenAudioDevice(static_cast<int>(frequency), AUDIO_S16SYS, 2, kBufferSamples, nullptr, 0) != 0) {
    Mix_Quit();
    QuitSdl();
    state_->alsaMessages.Restore();
    return false;
  }
  Mix_SetPostMix(AfterMix, state_->meter);
  return true;
}

void MusicOutput::Close() {
  Mix_HaltMusic();
  Mix_SetPostMix(nullptr, nullptr);
  for (State::Stream& stream : state_->streams) Mix_FreeMusic(stream.music);
  state_->streams.clear();
  state_->playing = kNone;
  Mix_CloseAudio();
  Mix_Quit();
  QuitSdl();
  state_->alsaMessages.Restore();
}

void MusicOutput::Pause() { Mix_PauseMusic(); }

void MusicOutput::Resume() { Mix_ResumeMusic(); }

int MusicOutput::AddFromMemory(const void* data, std::size_t size, bool loop) {
  SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (source == nullptr) return SKYLOOM_AUDIO_ERROR_PARAMETER;
  return state_->Add(Mix_LoadMUS_RW(source, 1), loop);
}

int MusicOutput::AddFromFile(const char* path, bool loop) {
  // Regular files only: opening a named pipe would wait for a writer, and a
  // device such as /dev/zero never ends; either would hang the caller.
  struct stat status;
  if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return SKYLOOM_AUDIO_ERROR_FILEOPEN;
  SDL_RWops* source = SDL_RWFromFile(path, "rb");
  if (source == nullptr) return SKYLOOM_AUDIO_ERROR_FILEOPEN;
  Mix_Music* music = Mix_LoadMUS_RW(source, 1);
  if (music == nullptr && NamedAsMpegAudio(path)) {
    source = SDL_RWFromFile(path, "rb");
    if (source != nullptr) music = Mix_LoadMUSType_RW(source, MUS_MP3, 1);
  }
  return state_->Add(music, loop);
}

std::size_t MusicOutput::StreamCount() const { return state_->streams.size(); }

bool MusicOutput::Play(std::size_t index, bool restart) {
  if (index == state_->playing && Mix_PlayingMusic() && !restart) return true;
  const State::Stream& chosen = state_->streams[index];
  if (Mix_PlayMusic(chosen.music, chosen.loop ? -1 : 0) != 0) return false;
  state_->playing = index;
  return true;
}
