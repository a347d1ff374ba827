#pragma once
// The audio plug-in's operations that need Init, each called once on a plug-in
// not initialised, for the plug-in tests of every system.
#include <vector>

#include "platform/audio_library.h"

struct AudioCallBeforeInit {
  const char* what;
  bool succeeded;
};

// `missingFile` names no file on the system under test.
inline std::vector<AudioCallBeforeInit> CallEveryOperationBeforeInit(const platform::AudioLibrary::Functions& audio,
                                                                     const char* missingFile) {
  return {
      {"Start", audio.start() != 0},
      {"Pause", audio.pause() != 0},
      {"StreamCreateFile", audio.streamCreateFile(0, missingFile, 0, 0, 0) != 0},
      {"ChannelPlay", audio.channelPlay(1, 0) != 0},
      {"Free", audio.free() != 0},
  };
}
