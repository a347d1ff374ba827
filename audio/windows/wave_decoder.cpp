/*
 * Reads uncompressed WAV, integer PCM of 8 to 32 bits or 32-bit float, from a ByteSource.
 * ReadHeader walks the RIFF chunks once, taking the format from "fmt " and stopping at "data",
 * whose start and length bound every later read. Read then fetches whole frames from position_,
 * converting the first channel and the second (or the first again for mono) to floats. Rewind only
 * resets position_, so it always succeeds.
 */
#include "audio/windows/wave_decoder.h"

#include <cstring>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xfffe;

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::unique_ptr<WaveDecoder> WaveDecoder::FromMemory(const unsigned char* data, std::size_t size) {
  std::unique_ptr<WaveDecoder> decoder(new WaveDecoder(std::make_unique<ByteSource>(data, size)));
  if (!decoder->ReadHeader()) return nullptr;
  return decoder;
}

std::unique_ptr<WaveDecoder> WaveDecoder::FromFile(std::FILE* file) {
  std::unique_ptr<WaveDecoder> decoder(new WaveDecoder(std::make_unique<ByteSource>(file)));
  if (!decoder->ReadHeader()) return nullptr;
  return decoder;
}

WaveDecoder::WaveDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

bool WaveDecoder::ReadHeader() {
  unsigned char riff[12];
  if (source_->ReadAt(0, riff, sizeof riff) != sizeof riff) return false;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
  std::uint64_t at = 12;
  bool haveFormat = false;
  // Chunks up to the sample data; the format comes before it.
  for (;;) {
    unsigned char chunk[8];
    if (source_->ReadAt(at, chunk, sizeof chunk) != sizeof chunk) return false;
    const std::uint32_t length = Le32(chunk + 4);
    at += sizeof chunk;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char format[40] = {};
      // At least the 16 basic bytes must be read; a longer chunk is read up to 40 bytes, which
      // covers the extensible fields.
      if (length < 16 || source_->ReadAt(at, format, length < sizeof format ? length : sizeof format) < 16) return false;
      std::uint16_t tag = Le16(format);
      channels_ = Le16(format + 2);
      rate_ = static_cast<int>(Le32(format + 4));
      const int bits = Le16(format + 14);
      // The extensible format's subformat GUID begins with the plain tag.
      if (tag == kFormatExtensible && length >= 40) tag = Le16(format + 24);
      floats_ = tag == kFormatFloat;
      if (tag != kFormatPcm && !floats_) return false;
      // Float only as 32 bits, integers in whole bytes, so bytesPerSample_ is 1 to 4.
      if (floats_ ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return false;
      if (channels_ < 1 || channels_ > 32 || rate_ < 1000 || rate_ > 384000) return false;
      bytesPerSample_ = bits / 8;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;
      dataStart_ = at;
      // A header written before the length was known may claim more than
      // there is: the end of the file ends the data.
      dataBytes_ = length;
      position_ = 0;
      // One frame's bytes: 2 channels of 24 bits make a block of 6.
      block_.resize(static_cast<std::size_t>(channels_ * bytesPerSample_));
      return true;
    }
    // An odd length is followed by one pad byte: a chunk header at 12 with length 3 leaves at at
    // 20, and the next chunk is looked for at 24.
    at += length + (length & 1);
  }
}

float WaveDecoder::Sample(const unsigned char* at) const {
  switch (bytesPerSample_) {
    case 1:
      // 8-bit samples are unsigned, centred on 128.
      return (static_cast<int>(at[0]) - 128) / 128.0f;
    case 2:
      return static_cast<std::int16_t>(Le16(at)) / 32768.0f;
    case 3:
      // The three bytes go into the top of a 32-bit word, so the sign comes from the last byte: 00
      // 00 80 gives -1.0.
      return static_cast<std::int32_t>((static_cast<std::uint32_t>(at[0]) << 8) | (at[1] << 16) |
                                       (static_cast<std::uint32_t>(at[2]) << 24)) /
             2147483648.0f;
    default:
      if (floats_) {
        float value;
        const std::uint32_t bits = Le32(at);
        std::memcpy(&value, &bits, sizeof value);
        return value != value ? 0.0f : value;  // NaN is silence
      }
      return static_cast<std::int32_t>(Le32(at)) / 2147483648.0f;
  }
}

std::size_t WaveDecoder::Read(float* stereo, std::size_t frames) {
  const std::size_t blockSize = block_.size();
  std::vector<unsigned char> bytes(frames * blockSize);
  const std::uint64_t remaining = dataBytes_ - position_;
  std::size_t want = bytes.size() < remaining ? bytes.size() : static_cast<std::size_t>(remaining);
  // Only whole frames are asked for; a short read at the file's end is cut to whole frames too, by
  // the division below.
  want -= want % blockSize;
  const std::size_t got = source_->ReadAt(dataStart_ + position_, bytes.data(), want) / blockSize;
  position_ += got * blockSize;
  for (std::size_t i = 0; i < got; ++i) {
    const unsigned char* frame = bytes.data() + i * blockSize;
    const float left = Sample(frame);
    stereo[2 * i] = left;
    // Of more than two channels, only the first two are read.
    stereo[2 * i + 1] = channels_ > 1 ? Sample(frame + bytesPerSample_) : left;
  }
  return got;
}

bool WaveDecoder::Rewind() {
  position_ = 0;
  return true;
}
