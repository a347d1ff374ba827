/*
 * Checks each call's order and arguments, records the outcome as the calling thread's error code,
 * and only then passes the work to MusicOutput. initialised_ gates every operation except Init.
 * paused_ makes Start and Pause do nothing when repeated. Stream handles are stream indices plus
 * one.
 */
#include "audio/audio_engine.h"

#include <climits>

namespace {

// Thread-local, so each thread reads the code of its own last call. It starts as OK.
thread_local int t_lastError = SKYLOOM_AUDIO_OK;

}  // namespace

AudioEngine::~AudioEngine() {
  // Closes the output if the caller never called Free.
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
  // Range checks run before the device is touched, so a bad frequency never opens the output.
  if (frequency == 0 || frequency > 192000) return Fail(SKYLOOM_AUDIO_ERROR_PARAMETER);
  if (!output_.Open(frequency)) return Fail(SKYLOOM_AUDIO_ERROR_DRIVER);
  // A fresh meter window keeps an earlier session's CPU figure from showing.
  meter_.Reset();
  initialised_ = true;
  paused_ = false;
  return Succeed();
}

bool AudioEngine::Free() {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  output_.Close();
  initialised_ = false;
  paused_ = false;
  return Succeed();
}

bool AudioEngine::Start() {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  if (paused_) {
    meter_.Reset();
    output_.Resume();
    paused_ = false;
  }
  return Succeed();
}

bool AudioEngine::Pause() {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  if (!paused_) {
    output_.Pause();
    meter_.Reset();
    paused_ = true;
  }
  return Succeed();
}

float AudioEngine::Cpu() const {
  // Answers 0 while paused or before Init, without reading the meter.
  if (!initialised_ || paused_) return 0.0f;
  return meter_.Percent();
}

// Fail() answers false, which as a stream handle is 0: no stream.
SkyloomAudioStream AudioEngine::CreateStream(bool fromMemory, const void* file, std::uint64_t offset,
                                             std::uint64_t length, std::uint32_t flags) {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  if (file == nullptr) return Fail(fromMemory ? SKYLOOM_AUDIO_ERROR_PARAMETER : SKYLOOM_AUDIO_ERROR_FILEOPEN);
  const bool loop = (flags & SKYLOOM_AUDIO_LOOP) != 0;
  int outcome;
  if (fromMemory) {
    // The size goes to MusicOutput's memory reader as an int, so it is kept within int range.
    if (length == 0 || length > INT_MAX) return Fail(SKYLOOM_AUDIO_ERROR_PARAMETER);
    outcome = output_.AddFromMemory(static_cast<const char*>(file) + offset, static_cast<std::size_t>(length), loop);
  } else {
    // Only whole files: a part of one is not offered.
    if (offset != 0 || length != 0) return Fail(SKYLOOM_AUDIO_ERROR_PARAMETER);
    outcome = output_.AddFromFile(static_cast<const char*>(file), loop);
  }
  if (outcome != SKYLOOM_AUDIO_OK) return Fail(outcome);
  // Called only to clear the error code. Its true result is not the handle.
  Succeed();
  // The new stream is the last one, so its handle is the new count: the first stream gets 1.
  return static_cast<SkyloomAudioStream>(output_.StreamCount());
}

bool AudioEngine::Play(SkyloomAudioStream stream, bool restart) {
  if (!initialised_) return Fail(SKYLOOM_AUDIO_ERROR_INIT);
  // With two streams, handles 1 and 2 are valid. Handle 2 maps to index 1, and handle 3 fails.
  if (stream == 0 || stream > output_.StreamCount()) return Fail(SKYLOOM_AUDIO_ERROR_HANDLE);
  if (!output_.Play(stream - 1, restart)) return Fail(SKYLOOM_AUDIO_ERROR_FORMAT);
  return Succeed();
}
