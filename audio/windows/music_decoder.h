#pragma once
#include <cstddef>

// One piece of music being decoded, in whatever format: stereo samples as
// floats (-1..1) at the piece's own rate. Mono comes out on both channels;
// of more channels the first two are kept.
class MusicDecoder {
 public:
  virtual ~MusicDecoder() = default;
  // Frames per second.
  virtual int Rate() const = 0;
  // Up to `frames` frames, left and right interleaved; fewer only at the end
  // (or where the rest cannot be decoded), 0 once it is reached.
  virtual std::size_t Read(float* stereo, std::size_t frames) = 0;
  // Back to the first frame; false when the source cannot go back.
  virtual bool Rewind() = 0;
};
