#pragma once
#include <string>

namespace platform {
struct HostWindow;
}

// Music while the saver runs: the built-in soundtrack, a music file, or a
// playlist handed to the desktop's player for it. Decoding and output are the
// audio plug-in's; without it the saver is silent. Main thread only.
//
// One soundtrack however many savers run (one per monitor): only the saver
// holding the music lock plays; the others stay silent until it has gone.

// Loads the plug-in from folder (the program's own folder when empty) and
// opens the sound output. Called once from the OpenGL window's creation.
void LoadAudioLibrary(const char* folder, platform::HostWindow* window);
// Starts what MusicType chooses. Called right after LoadAudioLibrary.
void StartMusic();
// Called once a frame, outside battery mode: a saver that found the music lock
// held by another tries it again now and then, without waiting, and once it
// has it opens the sound output and starts the music.
void RetryMusicLock();
// The M key: pauses playing music, resumes paused music.
void ToggleMusic();
// Battery mode's pause and resume.
void PauseMusic();
void ResumeMusic();
// The plug-in's processor load in percent of one core; 0 when not initialised.
float MusicCpuUsage();
// Closes the output and releases the plug-in. Called from the OpenGL window's
// destruction, before CloseExternalPlayer.
void UnloadAudioLibrary();

// The plug-in's path for a folder setting and the program's path.
std::string AudioLibraryPath(const std::string& folder, const std::string& programPath);

// The name of the lock that one saver process holds while it may play.
inline constexpr const char* kMusicLockName = "Lumenfold Skyloom Music";
