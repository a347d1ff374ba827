#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/cpu_meter.h"

// The system's sound output under the plug-in's operations, with the streams
// it plays: on Linux SDL2 and SDL2_mixer, on Windows waveOut fed by decoders
// of the plug-in's own. AudioEngine checks every argument and the order of
// calls before one reaches this class. The output mixes on a thread of its
// own and calls the meter's Sample() there once per buffer.
class MusicOutput {
 public:
  explicit MusicOutput(CpuMeter* meter);
  ~MusicOutput();
  MusicOutput(const MusicOutput&) = delete;
  MusicOutput& operator=(const MusicOutput&) = delete;

  // Opens the default output, 16-bit stereo at `frequency`; false when there
  // is none or it cannot be opened.
  bool Open(std::uint32_t frequency);
  // Stops the music, frees every stream and closes the output.
  void Close();
  // Paused, the output goes on playing silence.
  void Pause();
  void Resume();
  // Adds a stream as the last one: SKYLOOM_AUDIO_OK, or the error code that
  // says why not (SKYLOOM_AUDIO_ERROR_FILEOPEN, _FORMAT, _PARAMETER). Data in
  // memory must stay valid as long as the stream exists.
  int AddFromMemory(const void* data, std::size_t size, bool loop);
  int AddFromFile(const char* path, bool loop);
  std::size_t StreamCount() const;
  // Plays stream `index` (from 0) from its start, in place of what plays; the
  // one playing already goes on unless `restart`. False when it cannot play.
  bool Play(std::size_t index, bool restart);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
