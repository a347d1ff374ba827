#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/windows/byte_source.h"
#include "audio/windows/mp3_frame.h"
#include "audio/windows/music_decoder.h"

// MP3 (MPEG audio Layer III) through the system's own decoder, reached with
// the Audio Compression Manager: the frames are found here, and each is handed
// to the converter, which gives back 16-bit samples.
class Mp3Decoder : public MusicDecoder {
 public:
  // nullptr when the bytes or the file hold no MP3 stream, or the system has
  // no decoder for it. The memory must outlive the decoder; the file is the
  // decoder's from the call on, and closed by it (also when it fails).
  static std::unique_ptr<Mp3Decoder> FromMemory(const unsigned char* data, std::size_t size);
  static std::unique_ptr<Mp3Decoder> FromFile(std::FILE* file);
  ~Mp3Decoder() override;

  int Rate() const override { return first_.rate; }
  std::size_t Read(float* stereo, std::size_t frames) override;
  bool Rewind() override;

 private:
  explicit Mp3Decoder(std::unique_ptr<ByteSource> source);
  static std::unique_ptr<Mp3Decoder> Open(std::unique_ptr<ByteSource> source);
  // Finds the first frame of sound after any ID3v2 tag; false when there is none.
  bool FindFirstFrame();
  // The frame at `at` when it is one of this stream, confirmed by the frame
  // after it (or by the end) when `confirm`; its header in `frame`.
  bool FrameAt(std::uint64_t at, bool confirm, Mp3Frame* frame);
  bool OpenConverter();
  void CloseConverter();
  // Decodes the next frame into pcm_; false at the end of the stream.
  bool DecodeNext();

  std::unique_ptr<ByteSource> source_;
  Mp3Frame first_;
  std::uint64_t start_ = 0;     // where the first frame of sound begins
  std::uint64_t position_ = 0;  // where the next frame begins
  bool ended_ = false;
  HACMSTREAM converter_ = nullptr;
  ACMSTREAMHEADER header_ = {};
  bool starting_ = false;  // no frame converted since the converter was opened
  std::vector<unsigned char> input_;
  std::size_t inputBytes_ = 0;  // of input_, not yet converted
  std::vector<unsigned char> output_;
  std::vector<std::int16_t> pcm_;  // decoded samples not yet read
  std::size_t pcmRead_ = 0;
};
