// skyloom-soundtrack: renders the built-in soundtrack, a slow ambient piece of
// pads and bells that loops without a seam, as a 16-bit stereo WAV file. The
// same seed always gives the same bytes; tools/make-soundtrack.sh encodes the
// result as the Ogg Vorbis file in resources/art.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/random_generator.h"
#include "tools/soundtrack/instruments.h"
#include "tools/soundtrack/loop_buffer.h"
#include "tools/soundtrack/reverb.h"
#include "tools/soundtrack/score.h"
#include "tools/soundtrack/wav_file.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr unsigned kSeed = 183;
constexpr double kReverbSeconds = 7.0;
constexpr double kWet = 0.55;
constexpr double kPeak = 0.7;  // about -3 dBFS, room for the encoder's overshoot

// The coefficient of a one-pole low-pass at the given corner frequency.
double OnePole(double hertz) { return std::exp(-2.0 * 3.14159265358979323846 * hertz / kSampleRate); }

// The reverberated, gently low-passed mix. The effects run over the loop
// twice and keep the second pass: by then they carry the loop's own end into
// its start, as they will whenever it repeats.
LoopBuffer Master(const LoopBuffer& dry) {
  LoopBuffer out(dry.Frames());
  Reverb reverb(kSampleRate, kReverbSeconds);
  const double smoothing = OnePole(9000.0);
  // The bass stays out of the reverb: its long waves would come back
  // louder on one side than the other, and only muddy the hall.
  const double sendSmoothing = OnePole(250.0);
  double lowLeft = 0.0, lowRight = 0.0, sendLowLeft = 0.0, sendLowRight = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < dry.Frames(); ++i) {
      sendLowLeft = dry.Left(i) + sendSmoothing * (sendLowLeft - dry.Left(i));
      sendLowRight = dry.Right(i) + sendSmoothing * (sendLowRight - dry.Right(i));
      double wetLeft, wetRight;
      reverb.Process(dry.Left(i) - sendLowLeft, dry.Right(i) - sendLowRight, &wetLeft, &wetRight);
      const double left = dry.Left(i) + kWet * wetLeft;
      const double right = dry.Right(i) + kWet * wetRight;
      lowLeft = left + smoothing * (lowLeft - left);
      lowRight = right + smoothing * (lowRight - right);
      if (pass == 1) out.Set(i, lowLeft, lowRight);
    }
  }
  return out;
}

// Scaled to the target peak and dithered (triangular, one step wide) to 16 bits.
std::vector<std::int16_t> ToPcm(const LoopBuffer& mix) {
  const double gain = kPeak / mix.Peak() * 32767.0;
  std::vector<std::int16_t> pcm;
  pcm.reserve(mix.Frames() * 2);
  for (std::size_t i = 0; i < mix.Frames(); ++i) {
    for (double v : {mix.Left(i), mix.Right(i)}) {
      const double dither = (RandomDraw() - RandomDraw()) / static_cast<double>(kRandomMax);
      const long s = std::lround(v * gain + dither);
      pcm.push_back(static_cast<std::int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s));
    }
  }
  return pcm;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: skyloom-soundtrack OUT.wav\n");
    return 2;
  }
  const Score score(kSeed);
  LoopBuffer dry(static_cast<std::size_t>(Score::kLoopSeconds * kSampleRate));
  Instruments instruments(kSampleRate);
  for (const Note& note : score.Notes()) instruments.Play(note, &dry);
  const std::vector<std::int16_t> pcm = ToPcm(Master(dry));
  if (!WriteStereoWav(argv[1], kSampleRate, pcm)) {
    std::fprintf(stderr, "skyloom-soundtrack: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
