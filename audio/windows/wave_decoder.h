#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/windows/byte_source.h"
#include "audio/windows/music_decoder.h"

// WAV files: RIFF WAVE with integer PCM of 8, 16, 24 or 32 bits or 32-bit
// floats (WAVE_FORMAT_EXTENSIBLE included), any number of channels.
class WaveDecoder : public MusicDecoder {
 public:
  // nullptr when the bytes or the file are no WAV file it can decode. The
  // memory must outlive the decoder; the file is the decoder's from the call
  // on, and closed by it (also when it fails).
  static std::unique_ptr<WaveDecoder> FromMemory(const unsigned char* data, std::size_t size);
  static std::unique_ptr<WaveDecoder> FromFile(std::FILE* file);

  int Rate() const override { return rate_; }
  std::size_t Read(float* stereo, std::size_t frames) override;
  bool Rewind() override;

 private:
  explicit WaveDecoder(std::unique_ptr<ByteSource> source);
  // Reads the header up to the sample data; false when it is no WAV file
  // this decoder plays.
  bool ReadHeader();
  float Sample(const unsigned char* at) const;

  std::unique_ptr<ByteSource> source_;
  int rate_ = 0;
  int channels_ = 0;
  int bytesPerSample_ = 0;
  bool floats_ = false;
  std::uint64_t dataStart_ = 0;
  std::uint64_t dataBytes_ = 0;
  std::uint64_t position_ = 0;  // bytes of sample data consumed
  std::vector<unsigned char> block_;
};
