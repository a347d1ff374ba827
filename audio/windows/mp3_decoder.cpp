#include "audio/windows/mp3_decoder.h"

#include <cstring>

namespace {

// The largest Layer III frame: 320 kbit/s at 32 kHz, or 160 kbit/s at 8 kHz,
// with padding, is 1441 bytes; room for two.
constexpr std::size_t kMaxInput = 4096;
// How far past the first frame's place the next frame is looked for when the
// stream is damaged: further on, the rest is taken to be something else.
constexpr std::uint64_t kResyncWindow = 64 * 1024;
// How far into a file its first frame may lie, after any ID3v2 tag.
constexpr std::uint64_t kFirstFrameWindow = 64 * 1024;

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::FromMemory(const unsigned char* data, std::size_t size) {
  return Open(std::make_unique<ByteSource>(data, size));
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::FromFile(std::FILE* file) { return Open(std::make_unique<ByteSource>(file)); }

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(std::unique_ptr<ByteSource> source) {
  std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(std::move(source)));
  if (!decoder->FindFirstFrame() || !decoder->OpenConverter()) return nullptr;
  return decoder;
}

Mp3Decoder::Mp3Decoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

Mp3Decoder::~Mp3Decoder() { CloseConverter(); }

bool Mp3Decoder::FrameAt(std::uint64_t at, bool confirm, Mp3Frame* frame) {
  unsigned char bytes[4];
  if (source_->ReadAt(at, bytes, sizeof bytes) != sizeof bytes || !frame->Parse(bytes)) return false;
  if (first_.rate != 0 && !first_.SameStream(*frame)) return false;
  if (!confirm) return true;
  // A sync word can turn up by chance: the frame after it must follow where
  // this one ends, or the stream end there.
  Mp3Frame next;
  unsigned char after[4];
  const std::size_t got = source_->ReadAt(at + frame->bytes, after, sizeof after);
  if (got == 0) {
    unsigned char last;
    return source_->ReadAt(at + frame->bytes - 1, &last, 1) == 1;
  }
  return got == sizeof after && next.Parse(after) && next.SameStream(*frame);
}

bool Mp3Decoder::FindFirstFrame() {
  unsigned char tag[10];
  const std::size_t got = source_->ReadAt(0, tag, sizeof tag);
  const std::uint64_t from = Id3v2Length(tag, got);
  Mp3Frame frame;
  for (std::uint64_t at = from; at < from + kFirstFrameWindow; ++at) {
    if (!FrameAt(at, true, &frame)) continue;
    first_ = frame;
    start_ = at;
    // An encoder's note of the stream's length ("Xing", or "Info") takes the
    // place of the first frame's sound: it is not played.
    char mark[4] = {};
    if (source_->ReadAt(at + 4 + frame.sideInfo, mark, 4) == 4 &&
        (std::memcmp(mark, "Xing", 4) == 0 || std::memcmp(mark, "Info", 4) == 0))
      start_ += frame.bytes;
    position_ = start_;
    return true;
  }
  return false;
}

bool Mp3Decoder::OpenConverter() {
  MPEGLAYER3WAVEFORMAT mp3 = {};
  mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  mp3.wfx.nChannels = static_cast<WORD>(first_.channels);
  mp3.wfx.nSamplesPerSec = static_cast<DWORD>(first_.rate);
  mp3.wfx.nAvgBytesPerSec = static_cast<DWORD>(first_.bitrate * 1000 / 8);
  mp3.wfx.nBlockAlign = 1;
  mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  mp3.wID = MPEGLAYER3_ID_MPEG;
  mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
  mp3.nBlockSize = static_cast<WORD>(first_.bytes);
  mp3.nFramesPerBlock = 1;
  WAVEFORMATEX pcm = {};
  pcm.wFormatTag = WAVE_FORMAT_PCM;
  pcm.nChannels = mp3.wfx.nChannels;
  pcm.nSamplesPerSec = mp3.wfx.nSamplesPerSec;
  pcm.wBitsPerSample = 16;
  pcm.nBlockAlign = static_cast<WORD>(2 * pcm.nChannels);
  pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
  if (acmStreamOpen(&converter_, nullptr, &mp3.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
    converter_ = nullptr;
    return false;
  }
  DWORD outputBytes = 0;
  if (acmStreamSize(converter_, kMaxInput, &outputBytes, ACM_STREAMSIZEF_SOURCE) != 0 || outputBytes == 0)
    outputBytes = 8 * 1152 * pcm.nBlockAlign;
  input_.assign(kMaxInput, 0);
  output_.assign(outputBytes, 0);
  header_ = ACMSTREAMHEADER{};
  header_.cbStruct = sizeof header_;
  header_.pbSrc = input_.data();
  header_.cbSrcLength = static_cast<DWORD>(input_.size());
  header_.pbDst = output_.data();
  header_.cbDstLength = static_cast<DWORD>(output_.size());
  if (acmStreamPrepareHeader(converter_, &header_, 0) != 0) {
    acmStreamClose(converter_, 0);
    converter_ = nullptr;
    return false;
  }
  inputBytes_ = 0;
  starting_ = true;
  return true;
}

void Mp3Decoder::CloseConverter() {
  if (converter_ == nullptr) return;
  // Unprepared with the lengths it was prepared with.
  header_.cbSrcLength = static_cast<DWORD>(input_.size());
  header_.cbDstLength = static_cast<DWORD>(output_.size());
  acmStreamUnprepareHeader(converter_, &header_, 0);
  acmStreamClose(converter_, 0);
  converter_ = nullptr;
}

bool Mp3Decoder::DecodeNext() {
  if (ended_ || converter_ == nullptr) return false;
  Mp3Frame frame;
  // A damaged stream: the next frame of it, not too far on.
  std::uint64_t at = position_;
  while (!FrameAt(at, at != position_, &frame)) {
    if (++at > position_ + kResyncWindow) {
      ended_ = true;
      return false;
    }
  }
  const std::size_t room = input_.size() - inputBytes_;
  if (static_cast<std::size_t>(frame.bytes) > room) inputBytes_ = 0;  // the converter took none of it: dropped
  if (source_->ReadAt(at, input_.data() + inputBytes_, frame.bytes) != static_cast<std::size_t>(frame.bytes)) {
    ended_ = true;  // cut off in its last frame
    return false;
  }
  position_ = at + frame.bytes;
  inputBytes_ += frame.bytes;
  header_.cbSrcLength = static_cast<DWORD>(inputBytes_);
  header_.cbDstLength = static_cast<DWORD>(output_.size());
  const DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN | (starting_ ? ACM_STREAMCONVERTF_START : 0);
  if (acmStreamConvert(converter_, &header_, flags) != 0) {
    ended_ = true;
    return false;
  }
  starting_ = false;
  // What the converter did not take waits for the next frame.
  const std::size_t used = header_.cbSrcLengthUsed < inputBytes_ ? header_.cbSrcLengthUsed : inputBytes_;
  std::memmove(input_.data(), input_.data() + used, inputBytes_ - used);
  inputBytes_ -= used;
  const std::size_t samples = header_.cbDstLengthUsed / 2;
  const auto* decoded = reinterpret_cast<const std::int16_t*>(output_.data());
  pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(pcmRead_));
  pcmRead_ = 0;
  pcm_.insert(pcm_.end(), decoded, decoded + samples);
  return true;
}

std::size_t Mp3Decoder::Read(float* stereo, std::size_t frames) {
  const std::size_t channels = static_cast<std::size_t>(first_.channels);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t available = (pcm_.size() - pcmRead_) / channels;
    if (available == 0) {
      if (!DecodeNext()) break;
      continue;
    }
    const std::size_t take = available < frames - done ? available : frames - done;
    for (std::size_t i = 0; i < take; ++i) {
      const std::int16_t* frame = pcm_.data() + pcmRead_ + i * channels;
      stereo[2 * (done + i)] = frame[0] / 32768.0f;
      stereo[2 * (done + i) + 1] = frame[channels - 1] / 32768.0f;
    }
    pcmRead_ += take * channels;
    done += take;
  }
  return done;
}

bool Mp3Decoder::Rewind() {
  // A fresh converter: what it kept of the last frames (the bit reservoir)
  // belongs to another place in the stream.
  CloseConverter();
  pcm_.clear();
  pcmRead_ = 0;
  position_ = start_;
  ended_ = false;
  return OpenConverter();
}
