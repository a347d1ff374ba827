#include "tools/soundtrack/reverb.h"

#include <cmath>

namespace {

// Delay lengths at 44.1 kHz, mutually prime, 41 to 79 ms.
constexpr int kLineLengths[8] = {1811, 2053, 2297, 2531, 2767, 3001, 3271, 3491};
constexpr int kDiffuserLengths[4] = {225, 556, 341, 441};
constexpr double kDiffusion = 0.6;
constexpr double kDamping = 0.35;  // share of the previous sample kept by each line's low-pass
// How each channel feeds and hears the lines: every line serves both, with
// orthogonal signs, so the two sides are equally loud and uncorrelated.
constexpr double kLeftSigns[8] = {1, 1, -1, -1, 1, 1, -1, -1};
constexpr double kRightSigns[8] = {1, -1, 1, -1, 1, -1, 1, -1};

}  // namespace

Reverb::Reverb(double sampleRate, double decaySeconds) {
  const double scale = sampleRate / 44100.0;
  for (int i = 0; i < kLines; ++i) {
    const std::size_t length = static_cast<std::size_t>(kLineLengths[i] * scale);
    lines_[i].buffer.assign(length, 0.0);
    // Down by 60 dB after decaySeconds of round trips.
    lines_[i].feedback = std::pow(10.0, -3.0 * static_cast<double>(length) / (decaySeconds * sampleRate));
  }
  for (int i = 0; i < 4; ++i) diffusers_[i].buffer.assign(static_cast<std::size_t>(kDiffuserLengths[i] * scale), 0.0);
}

double Reverb::Diffuse(AllPass* pass, double in) {
  const double delayed = pass->buffer[pass->at];
  const double stored = in + kDiffusion * delayed;
  pass->buffer[pass->at] = stored;
  pass->at = (pass->at + 1) % pass->buffer.size();
  return delayed - kDiffusion * stored;
}

void Reverb::Process(double inLeft, double inRight, double* outLeft, double* outRight) {
  const double left = Diffuse(&diffusers_[1], Diffuse(&diffusers_[0], inLeft));
  const double right = Diffuse(&diffusers_[3], Diffuse(&diffusers_[2], inRight));
  double outs[kLines];
  double sum = 0.0;
  for (int i = 0; i < kLines; ++i) {
    Line& line = lines_[i];
    line.damped = line.damped * kDamping + line.buffer[line.at] * (1.0 - kDamping);
    outs[i] = line.damped * line.feedback;
    sum += outs[i];
  }
  // Householder mixing: every line feeds every other, without gain.
  const double spill = 2.0 * sum / kLines;
  double wetLeft = 0.0, wetRight = 0.0;
  for (int i = 0; i < kLines; ++i) {
    Line& line = lines_[i];
    line.buffer[line.at] = outs[i] - spill + 0.5 * (kLeftSigns[i] * left + kRightSigns[i] * right);
    line.at = (line.at + 1) % line.buffer.size();
    wetLeft += kLeftSigns[i] * outs[i];
    wetRight += kRightSigns[i] * outs[i];
  }
  *outLeft = wetLeft * 0.25;
  *outRight = wetRight * 0.25;
}
