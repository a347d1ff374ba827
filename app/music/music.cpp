#include "app/music/music.h"

#include <cstdint>

#include "app/settings/settings_catalogue.h"
#include "app/shell/shell_state.h"
#include "audio/skyloom_audio.h"
#include "common/external_program.h"
#include "common/product_info.h"
#include "platform/audio_library.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/named_lock.h"
#include "platform/system_info.h"
#include "resources/builtin_resources.h"

namespace {

struct MusicState {
  platform::AudioLibrary library;
  bool initialised = false;  // the plug-in's Init succeeded
  bool paused = false;
  // Another saver holds the music lock: this one plays nothing, and opens no
  // sound output, until that saver has gone.
  bool waitingForLock = false;
  std::uint32_t lastLockAttempt = 0;  // MillisecondClock of the last try
  // LoadAudioLibrary's arguments, for the start that waits for the lock.
  std::string folder;
  platform::HostWindow* window = nullptr;
  platform::NamedLock lock;  // held for the rest of the process once taken
};

// How often a waiting saver tries the music lock again: the other saver may
// be on its way out (xscreensaver's cycle, a restart), and the music should
// follow it without a gap anyone notices.
constexpr std::uint32_t kLockRetryMs = 100;

MusicState g_music;

const platform::AudioLibrary::Functions& Audio() { return g_music.library.Calls(); }

// The stream's flags for the LoopMusic setting.
std::uint32_t LoopFlags() { return LoopMusic.Get() == 1 ? SKYLOOM_AUDIO_LOOP : 0; }

void PlayStream(SkyloomAudioStream stream) {
  // A stream that cannot be created (unreadable file, unknown format) is silence.
  if (stream != 0) Audio().channelPlay(stream, 0);
}

void StartSoundtrack() {
  const ResourceRecord* soundtrack = FindBuiltinResource("OGG", kProductInfo.soundtrackId);
  if (!g_music.initialised) {
    platform::Beep();
    return;
  }
  if (soundtrack == nullptr) return;
  PlayStream(Audio().streamCreateFile(1, soundtrack->data, 0, soundtrack->size, LoopFlags()));
}

void StartSong() {
  const char* song = MusicFilenameSong.Get();
  if (song[0] == '\0') return;
  if (!g_music.initialised) {
    platform::Beep();
    return;
  }
  PlayStream(Audio().streamCreateFile(0, song, 0, 0, LoopFlags()));
}

void StartPlaylist() {
  const char* playlist = MusicFilenamePlaylist.Get();
  if (playlist[0] == '\0') return;
  StartExternalPlayer(playlist);
}

// Loads the plug-in and opens the sound output.
void OpenOutput(const std::string& folder, platform::HostWindow* window) {
  if (!g_music.library.Load(AudioLibraryPath(folder, platform::ProgramPath()))) return;
  if (Audio().getVersion() != SKYLOOM_AUDIO_VERSION) {
    platform::Beep();
    return;
  }
  if (Audio().init(SKYLOOM_AUDIO_DEFAULT_DEVICE, 44100, 0, window, nullptr)) {
    g_music.initialised = true;
  } else {
    Audio().errorGetCode();
    platform::Beep();
  }
}

}  // namespace

std::string AudioLibraryPath(const std::string& folder, const std::string& programPath) {
  std::string base = folder;
  if (base.empty()) {
    std::size_t slash = programPath.size();
    while (slash > 0 && !platform::IsPathSeparator(programPath[slash - 1])) --slash;
    base = slash == 0 ? "." : programPath.substr(0, slash - 1);
  }
  if (base.empty() || !platform::IsPathSeparator(base.back())) base += '/';
  return base + SKYLOOM_AUDIO_LIBRARY_NAME;
}

void LoadAudioLibrary(const char* folder, platform::HostWindow* window) {
  // The first saver to take the lock plays; the others stay silent, without
  // even opening the sound output, until it has gone. A lock that cannot be
  // had at all (no folder for its file) stops nobody. The preview plays
  // nothing and takes no lock.
  const std::string path = folder != nullptr ? folder : "";
  if (!g_shell.preview &&
      g_music.lock.TryAcquire(kMusicLockName) == platform::NamedLock::Result::kHeldElsewhere) {
    g_music.waitingForLock = true;
    g_music.lastLockAttempt = platform::MillisecondClock();
    g_music.folder = path;
    g_music.window = window;
    return;
  }
  OpenOutput(path, window);
}

void RetryMusicLock() {
  if (!g_music.waitingForLock) return;
  // One attempt without waiting, now and then: the frames must go on.
  const std::uint32_t now = platform::MillisecondClock();
  if (now - g_music.lastLockAttempt < kLockRetryMs) return;
  g_music.lastLockAttempt = now;
  if (g_music.lock.TryAcquire(kMusicLockName) == platform::NamedLock::Result::kHeldElsewhere) return;
  g_music.waitingForLock = false;
  OpenOutput(g_music.folder, g_music.window);
  StartMusic();
}

void StartMusic() {
  if (g_shell.preview || g_music.waitingForLock) return;
  switch (MusicType.Get()) {
    case 0:
      break;
    case 1:
      StartSoundtrack();
      break;
    case 2:
      StartSong();
      break;
    case 3:
      StartPlaylist();
      break;
    default:
      // Only an edited settings file holds another value: no music.
      break;
  }
}

void ToggleMusic() {
  if (g_music.paused) {
    if (g_music.initialised) {
      Audio().start();
      g_music.paused = false;
    }
  } else if (g_music.initialised) {
    Audio().pause();
    g_music.paused = true;
  }
}

void PauseMusic() {
  if (!g_music.initialised || g_music.paused) return;
  Audio().pause();
  g_music.paused = true;
}

void ResumeMusic() {
  if (!g_music.initialised || !g_music.paused) return;
  Audio().start();
  g_music.paused = false;
}

float MusicCpuUsage() { return g_music.initialised ? Audio().getCpu() : 0.0f; }

void UnloadAudioLibrary() {
  if (g_music.initialised) Audio().free();
  g_music.library.Free();
  g_music.initialised = false;
  g_music.paused = false;
  g_music.waitingForLock = false;
}
