#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/windows/music_decoder.h"

// A decoder's music at the output's rate as 16-bit stereo: linear
// interpolation between the decoder's frames, which is plenty for a piece
// already at the output's rate (the common case, passed through) or near it.
class Resampler {
 public:
  Resampler(MusicDecoder* decoder, int outputRate);
  // Up to `frames` output frames; fewer only at the decoder's end.
  std::size_t Render(std::int16_t* stereo, std::size_t frames);
  // Starts again at the decoder's first frame; false when it cannot.
  bool Rewind();

 private:
  // Makes sure input frames `index` and `index + 1` are at hand; false at the end.
  bool Have(std::size_t index);

  MusicDecoder* decoder_;
  double step_;                // input frames per output frame
  std::vector<float> input_;   // decoded frames not yet passed
  std::size_t inputFrames_ = 0;
  double position_ = 0.0;      // in input_, in frames
  bool ended_ = false;
};
