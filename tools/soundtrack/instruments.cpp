#include "tools/soundtrack/instruments.h"

#include <cmath>
#include <cstddef>

#include "common/random_generator.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTableSize = 4096;

double Frequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// A single cycle of harmonics 1..count, harmonic k at amplitude (1/k) e^(-(k-1)/softness),
// scaled to a peak of 1.
std::vector<double> HarmonicTable(int count, double softness) {
  std::vector<double> table(kTableSize, 0.0);
  for (int k = 1; k <= count; ++k) {
    const double amplitude = std::exp(-(k - 1) / softness) / k;
    for (int i = 0; i < kTableSize; ++i) table[i] += amplitude * std::sin(2.0 * kPi * k * i / kTableSize);
  }
  double peak = 0.0;
  for (double v : table) peak = std::fmax(peak, std::fabs(v));
  for (double& v : table) v /= peak;
  return table;
}

// Rises from 0 to 1 along half a cosine as x goes from 0 to 1.
double Ease(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * x);
}

// Slow attack, hold for the note's length, slow release.
double Swell(double t, double attack, double length, double release) {
  if (t < attack) return Ease(t / attack);
  if (t < length) return 1.0;
  return 1.0 - Ease((t - length) / release);
}

// Constant-power panning.
void Pan(double pan, double* left, double* right) {
  const double angle = (pan + 1.0) * kPi / 4.0;
  *left = std::cos(angle);
  *right = std::sin(angle);
}

double Noise() { return 2.0 * RandomDraw() / kRandomMax - 1.0; }

}  // namespace

Instruments::Instruments(double sampleRate)
    : rate_(sampleRate), sine_(HarmonicTable(1, 1.0)), brightPad_(HarmonicTable(28, 5.0)), darkPad_(HarmonicTable(12, 1.6)) {}

double Instruments::Lookup(const std::vector<double>& table, double phase) {
  const double position = phase * kTableSize;
  const int i = static_cast<int>(position);
  const double fraction = position - i;
  return table[i % kTableSize] * (1.0 - fraction) + table[(i + 1) % kTableSize] * fraction;
}

void Instruments::Play(const Note& note, LoopBuffer* loop) {
  switch (note.instrument) {
    case Instrument::kPad: PlayPad(note, loop); break;
    case Instrument::kBass: PlayBass(note, loop); break;
    case Instrument::kBell: PlayBell(note, loop); break;
    case Instrument::kWind: PlayWind(note, loop); break;
  }
}

void Instruments::PlayPad(const Note& note, LoopBuffer* loop) {
  const double attack = 5.0, release = 7.0;
  const double total = note.length + release;
  const std::size_t first = static_cast<std::size_t>(note.start * rate_);
  const std::size_t frames = static_cast<std::size_t>(total * rate_);
  // Three oscillators a few cents apart, spread across the stereo field:
  // their slow beating gives the pad its movement.
  const double detune[3] = {-7.0, 0.0, 6.0};
  const double spread[3] = {-0.35, 0.0, 0.35};
  const double base = Frequency(note.pitch);
  for (int o = 0; o < 3; ++o) {
    const double step = base * std::pow(2.0, detune[o] / 1200.0) / rate_;
    double left, right;
    Pan(std::fmax(-1.0, std::fmin(1.0, note.pan + spread[o])), &left, &right);
    const double gain = 0.045 * note.velocity;
    const double wobble = 0.09 + 0.03 * o;  // tremolo rate, Hz
    double phase = 0.31 * o;
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / rate_;
      // Brightest in the middle of the note, darker as it comes and goes.
      const double bright = 0.5 - 0.5 * std::cos(2.0 * kPi * t / total);
      const double sample = Lookup(darkPad_, phase) * (1.0 - bright) + Lookup(brightPad_, phase) * bright;
      const double level = gain * Swell(t, attack, note.length, release) * (1.0 + 0.15 * std::sin(2.0 * kPi * wobble * t + o));
      loop->Add(first + i, sample * level * left, sample * level * right);
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
    }
  }
}

void Instruments::PlayBass(const Note& note, LoopBuffer* loop) {
  const double attack = 3.0, release = 6.0;
  const std::size_t first = static_cast<std::size_t>(note.start * rate_);
  const std::size_t frames = static_cast<std::size_t>((note.length + release) * rate_);
  const double step = Frequency(note.pitch) / rate_;
  double phase = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate_;
    const double sample = Lookup(sine_, phase) + 0.25 * Lookup(sine_, std::fmod(2.0 * phase, 1.0));
    const double level = 0.13 * note.velocity * Swell(t, attack, note.length, release);
    loop->Add(first + i, sample * level, sample * level);
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
  }
}

void Instruments::PlayBell(const Note& note, LoopBuffer* loop) {
  // The partials of a struck bar with an added octave: the upper ones die
  // away first, which gives the strike its shimmer.
  struct Partial {
    double ratio, amplitude, decay;  // decay: seconds to fall by e
  };
  const Partial partials[] = {{1.0, 1.0, 3.2}, {2.0, 0.3, 2.0}, {2.756, 0.4, 1.5}, {5.404, 0.16, 0.7}, {8.933, 0.06, 0.35}};
  const double seconds = 16.0;
  const double fadeOut = 0.5;
  const double base = Frequency(note.pitch);
  const std::size_t first = static_cast<std::size_t>(note.start * rate_);
  const std::size_t frames = static_cast<std::size_t>(seconds * rate_);
  double left, right;
  Pan(note.pan, &left, &right);
  for (const Partial& p : partials) {
    const double frequency = base * p.ratio;
    if (frequency > 12000.0) continue;  // no piercing highs
    const double step = frequency / rate_;
    const double gain = 0.11 * note.velocity * p.amplitude;
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / rate_;
      // A 4 ms onset instead of a click, and a short fade at the very end.
      const double envelope = Ease(t / 0.004) * std::exp(-t / p.decay) * (1.0 - Ease((t - (seconds - fadeOut)) / fadeOut));
      const double sample = Lookup(sine_, phase) * gain * envelope;
      loop->Add(first + i, sample * left, sample * right);
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
    }
  }
}

void Instruments::PlayWind(const Note& note, LoopBuffer* loop) {
  const double rise = note.length / 2.0;
  const std::size_t first = static_cast<std::size_t>(note.start * rate_);
  const std::size_t frames = static_cast<std::size_t>(2.0 * note.length * rate_);
  const double centre = Frequency(note.pitch);
  double left, right;
  Pan(note.pan, &left, &right);
  // A state-variable band-pass per channel, its centre drifting slowly.
  double low[2] = {0.0, 0.0}, band[2] = {0.0, 0.0};
  const double damping = 1.0 / 4.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate_;
    const double sweep = centre * (1.0 + 0.35 * std::sin(2.0 * kPi * t / (2.0 * note.length)));
    const double f = 2.0 * std::sin(kPi * sweep / rate_);
    double out[2];
    for (int c = 0; c < 2; ++c) {
      const double high = Noise() - low[c] - damping * band[c];
      band[c] += f * high;
      low[c] += f * band[c];
      out[c] = band[c];
    }
    const double level = 0.02 * note.velocity * Swell(t, rise, note.length, note.length);
    loop->Add(first + i, out[0] * level * left, out[1] * level * right);
  }
}
