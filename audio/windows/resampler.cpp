/*
 * Turns a decoder's float stereo into 16-bit stereo at the output's rate. Render steps a
 * fractional position through a window of decoded frames by step_, blending each frame with the
 * next. Have keeps that window filled from the decoder in chunks and drops what is behind. Rewind
 * empties the window, so the next Render starts at the decoder's first frame.
 */
#include "audio/windows/resampler.h"

#include <cmath>

namespace {

constexpr std::size_t kChunkFrames = 4096;

std::int16_t ToSample(float value) {
  // Scaled by 32767, so -1.0 gives -32767; the clamps catch values past ±1, e.g. 1.2 gives 39320,
  // kept as 32767.
  const float scaled = std::round(value * 32767.0f);
  if (scaled > 32767.0f) return 32767;
  if (scaled < -32768.0f) return -32768;
  return static_cast<std::int16_t>(scaled);
}

}  // namespace

Resampler::Resampler(MusicDecoder* decoder, int outputRate)
    : decoder_(decoder), step_(static_cast<double>(decoder->Rate()) / outputRate) {}

bool Resampler::Rewind() {
  input_.clear();
  inputFrames_ = 0;
  position_ = 0.0;
  ended_ = false;
  return decoder_->Rewind();
}

bool Resampler::Have(std::size_t index) {
  // The last frame of a piece stands alone: its neighbour is itself.
  while (index + 1 >= inputFrames_ && !ended_) {
    // Frames before the current one are no longer needed.
    const std::size_t drop = index < inputFrames_ ? index : inputFrames_;
    // Dropping moves position_ back by the same count, so the fraction is kept: at 4097.3 with
    // index 4097, 4097 frames go and position_ becomes 0.3.
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
    inputFrames_ -= drop;
    position_ -= static_cast<double>(drop);
    index -= drop;
    input_.resize((inputFrames_ + kChunkFrames) * 2);
    const std::size_t got = decoder_->Read(input_.data() + inputFrames_ * 2, kChunkFrames);
    inputFrames_ += got;
    input_.resize(inputFrames_ * 2);
    if (got == 0) ended_ = true;
  }
  return index < inputFrames_;
}

std::size_t Resampler::Render(std::int16_t* stereo, std::size_t frames) {
  std::size_t done = 0;
  while (done < frames) {
    if (!Have(static_cast<std::size_t>(position_))) break;
    // Read again after Have, which may have shifted position_.
    const std::size_t index = static_cast<std::size_t>(position_);
    const std::size_t next = index + 1 < inputFrames_ ? index + 1 : index;
    const float t = static_cast<float>(position_ - static_cast<double>(index));
    for (int channel = 0; channel < 2; ++channel) {
      const float a = input_[index * 2 + channel], b = input_[next * 2 + channel];
      stereo[done * 2 + channel] = ToSample(a + (b - a) * t);
    }
    ++done;
    position_ += step_;
  }
  return done;
}
