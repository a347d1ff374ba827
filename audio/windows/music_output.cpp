// The sound output on Windows: waveOut, fed on a thread of the plug-in's own
// with music decoded by the plug-in itself (Ogg Vorbis, WAV) or by the
// system's own MP3 decoder.
#include "audio/music_output.h"

#include <windows.h>
#include <mmsystem.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/skyloom_audio.h"
#include "audio/windows/mp3_decoder.h"
#include "audio/windows/resampler.h"
#include "audio/windows/vorbis_decoder.h"
#include "audio/windows/wave_decoder.h"
#include "platform/windows/wide_text.h"

namespace {

// Buffers of about 46 ms at 44.1 kHz, four of them queued: music needs no low
// latency, and a pause is heard within a fifth of a second.
constexpr std::size_t kBufferFrames = 2048;
constexpr int kBufferCount = 4;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

std::unique_ptr<MusicDecoder> DecoderFor(const unsigned char* data, std::size_t size) {
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return VorbisDecoder::FromMemory(data, size);
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0) return WaveDecoder::FromMemory(data, size);
  // MP3 has no mark of its own: its decoder looks for frames.
  return Mp3Decoder::FromMemory(data, size);
}

// The file is the decoder's, or closed here.
std::unique_ptr<MusicDecoder> DecoderFor(std::FILE* file) {
  unsigned char mark[4] = {};
  const std::size_t got = std::fread(mark, 1, sizeof mark, file);
  std::rewind(file);
  if (got == 4 && std::memcmp(mark, "OggS", 4) == 0) return VorbisDecoder::FromFile(file);
  if (got == 4 && std::memcmp(mark, "RIFF", 4) == 0) return WaveDecoder::FromFile(file);
  return Mp3Decoder::FromFile(file);
}

// A file on disk opened for reading, or nullptr. Only files on a disk: a
// device or a pipe could block the caller or never end.
std::FILE* OpenDiskFile(const char* path) {
  HANDLE handle = CreateFileW(platform::WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "rb");
  if (file == nullptr) _close(descriptor);
  return file;
}

}  // namespace

struct MusicOutput::State {
  struct Stream {
    std::unique_ptr<MusicDecoder> decoder;
    std::unique_ptr<Resampler> resampler;
    bool loop = false;
  };

  CpuMeter* meter = nullptr;
  int rate = 0;
  HWAVEOUT device = nullptr;
  HANDLE bufferDone = nullptr;  // set by waveOut when a buffer has played
  std::vector<std::int16_t> samples[kBufferCount];
  WAVEHDR headers[kBufferCount] = {};
  std::thread feeder;
  std::atomic<bool> stopping{false};

  // What the feeder plays; the caller's thread changes it.
  std::mutex mutex;
  std::vector<Stream> streams;
  std::size_t playing = kNone;
  bool paused = false;

  int Add(std::unique_ptr<MusicDecoder> decoder, bool loop) {
    if (decoder == nullptr || decoder->Rate() <= 0) return SKYLOOM_AUDIO_ERROR_FORMAT;
    Stream stream;
    stream.resampler.reset(new Resampler(decoder.get(), rate));
    stream.decoder = std::move(decoder);
    stream.loop = loop;
    std::lock_guard<std::mutex> hold(mutex);
    streams.push_back(std::move(stream));
    return SKYLOOM_AUDIO_OK;
  }

  // The next buffer's samples: the playing stream, or silence.
  void Fill(std::int16_t* out, std::size_t frames) {
    std::lock_guard<std::mutex> hold(mutex);
    std::size_t done = 0;
    if (!paused && playing != kNone) {
      Stream& stream = streams[playing];
      bool rewound = false;
      while (done < frames) {
        const std::size_t got = stream.resampler->Render(out + done * 2, frames - done);
        done += got;
        if (done == frames) break;
        // At the end: a looping stream starts again, unless it just did and
        // gave nothing (an empty piece would loop for ever without a sound).
        if (!stream.loop || (rewound && got == 0) || !stream.resampler->Rewind()) {
          playing = kNone;
          break;
        }
        rewound = true;
      }
    }
    std::memset(out + done * 2, 0, (frames - done) * 2 * sizeof(std::int16_t));
  }

  void Feed() {
    while (!stopping.load()) {
      for (int i = 0; i < kBufferCount && !stopping.load(); ++i) {
        WAVEHDR& header = headers[i];
        if ((header.dwFlags & WHDR_INQUEUE) != 0) continue;
        Fill(samples[i].data(), kBufferFrames);
        header.dwFlags &= ~WHDR_DONE;
        waveOutWrite(device, &header, sizeof header);
        meter->Sample();
      }
      WaitForSingleObject(bufferDone, 1000);
    }
  }
};

MusicOutput::MusicOutput(CpuMeter* meter) : state_(new State) { state_->meter = meter; }

MusicOutput::~MusicOutput() = default;

bool MusicOutput::Open(std::uint32_t frequency) {
  State& s = *state_;
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = frequency;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = frequency * 4;
  s.bufferDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (s.bufferDone == nullptr) return false;
  if (waveOutOpen(&s.device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(s.bufferDone), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    CloseHandle(s.bufferDone);
    s.bufferDone = nullptr;
    s.device = nullptr;
    return false;
  }
  s.rate = static_cast<int>(frequency);
  for (int i = 0; i < kBufferCount; ++i) {
    s.samples[i].assign(kBufferFrames * 2, 0);
    s.headers[i] = WAVEHDR{};
    s.headers[i].lpData = reinterpret_cast<LPSTR>(s.samples[i].data());
    s.headers[i].dwBufferLength = static_cast<DWORD>(kBufferFrames * 4);
    waveOutPrepareHeader(s.device, &s.headers[i], sizeof s.headers[i]);
  }
  s.paused = false;
  s.stopping = false;
  s.feeder = std::thread([&s] { s.Feed(); });
  return true;
}

void MusicOutput::Close() {
  State& s = *state_;
  s.stopping = true;
  SetEvent(s.bufferDone);
  if (s.feeder.joinable()) s.feeder.join();
  waveOutReset(s.device);
  for (WAVEHDR& header : s.headers) waveOutUnprepareHeader(s.device, &header, sizeof header);
  waveOutClose(s.device);
  CloseHandle(s.bufferDone);
  s.device = nullptr;
  s.bufferDone = nullptr;
  s.streams.clear();
  s.playing = kNone;
  s.paused = false;
}

void MusicOutput::Pause() {
  std::lock_guard<std::mutex> hold(state_->mutex);
  state_->paused = true;
}

void MusicOutput::Resume() {
  std::lock_guard<std::mutex> hold(state_->mutex);
  state_->paused = false;
}

int MusicOutput::AddFromMemory(const void* data, std::size_t size, bool loop) {
  return state_->Add(DecoderFor(static_cast<const unsigned char*>(data), size), loop);
}

int MusicOutput::AddFromFile(const char* path, bool loop) {
  std::FILE* file = OpenDiskFile(path);
  if (file == nullptr) return SKYLOOM_AUDIO_ERROR_FILEOPEN;
  return state_->Add(DecoderFor(file), loop);
}

std::size_t MusicOutput::StreamCount() const {
  std::lock_guard<std::mutex> hold(state_->mutex);
  return state_->streams.size();
}

bool MusicOutput::Play(std::size_t index, bool restart) {
  std::lock_guard<std::mutex> hold(state_->mutex);
  if (index == state_->playing && !restart) return true;
  State::Stream& chosen = state_->streams[index];
  if (!chosen.resampler->Rewind()) return false;
  state_->playing = index;
  return true;
}
