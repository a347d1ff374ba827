#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>

#include "audio/windows/music_decoder.h"

typedef struct stb_vorbis stb_vorbis;

// Ogg Vorbis through stb_vorbis.
class VorbisDecoder : public MusicDecoder {
 public:
  // nullptr when the bytes or the file hold no Vorbis stream it can decode.
  // The memory must outlive the decoder; the file is the decoder's from the
  // call on, and closed by it (also when it fails).
  static std::unique_ptr<VorbisDecoder> FromMemory(const unsigned char* data, std::size_t size);
  static std::unique_ptr<VorbisDecoder> FromFile(std::FILE* file);
  ~VorbisDecoder() override;

  int Rate() const override { return rate_; }
  std::size_t Read(float* stereo, std::size_t frames) override;
  bool Rewind() override;

 private:
  static std::unique_ptr<VorbisDecoder> Wrap(stb_vorbis* vorbis);
  explicit VorbisDecoder(stb_vorbis* vorbis);

  stb_vorbis* vorbis_;
  int rate_ = 0;
  int channels_ = 0;
};
