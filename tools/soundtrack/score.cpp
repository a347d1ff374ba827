#include "tools/soundtrack/score.h"

#include "common/random_generator.h"

namespace {

// Two four-chord phrases in D major with a Lydian colour, each chord an open
// voicing (MIDI notes, lowest first). The last chord, A, leads back to the
// first, D, where the loop closes.
constexpr int kVoices = 5;
constexpr int kProgression[8][kVoices] = {
    {50, 57, 64, 66, 73},  // Dmaj9
    {47, 54, 61, 62, 66},  // Bm11
    {43, 50, 59, 61, 66},  // Gmaj7#11
    {45, 52, 59, 61, 64},  // Aadd9
    {40, 55, 59, 62, 66},  // Em9
    {42, 57, 61, 64, 69},  // F#m7
    {43, 57, 59, 62, 66},  // Gmaj9
    {45, 52, 59, 64, 69},  // Asus2
};

double Uniform(double low, double high) { return low + (high - low) * RandomDraw() / kRandomMax; }

int Choose(int count) { return RandomDraw() % count; }

}  // namespace

Score::Score(unsigned seed) {
  SeedRandom(seed);
  for (int index = 0; index < kChords; ++index) {
    const int* voicing = kProgression[index % 8];
    AddChord(index, voicing, kVoices);
    AddBells(index, voicing, kVoices);
    if (index % 2 == 0) AddWind(index);
  }
}

void Score::AddChord(int index, const int* voicing, int count) {
  const double start = index * kChordSeconds;
  // The pad holds the upper voices through the chord; its release overlaps
  // the next chord's attack.
  for (int v = 1; v < count; ++v) {
    const double pan = -0.45 + (v - 1) * 0.3 + Uniform(-0.1, 0.1);
    notes_.push_back({Instrument::kPad, start + Uniform(0.0, 0.6), kChordSeconds, static_cast<double>(voicing[v]),
                      Uniform(0.75, 0.9), pan});
  }
  notes_.push_back({Instrument::kBass, start, kChordSeconds, static_cast<double>(voicing[0]), 0.8, 0.0});
}

void Score::AddBells(int index, const int* voicing, int count) {
  const double start = index * kChordSeconds;
  // The second half of the piece rings a little more than the first.
  const int strikes = 2 + Choose(2) + (index >= kChords / 2 ? 1 : 0);
  for (int s = 0; s < strikes; ++s) {
    // Chord tones two octaves up (pitch classes of the voicing's upper notes).
    const int tone = voicing[1 + Choose(count - 1)] % 12;
    const double pitch = 74 + ((tone - 74 % 12 + 12) % 12) + (Choose(3) == 0 ? 12 : 0);
    const double at = start + Uniform(0.5, kChordSeconds - 0.5);
    const double velocity = Uniform(0.35, 0.7);
    const double pan = Uniform(-0.7, 0.7);
    notes_.push_back({Instrument::kBell, at, 0.0, pitch, velocity, pan});
    // Two echoes, softer each time, thrown to the other side.
    notes_.push_back({Instrument::kBell, at + 0.75, 0.0, pitch, velocity * 0.45, -pan});
    notes_.push_back({Instrument::kBell, at + 1.5, 0.0, pitch, velocity * 0.2, pan});
  }
}

void Score::AddWind(int index) {
  const double start = index * kChordSeconds + Uniform(0.0, 4.0);
  notes_.push_back({Instrument::kWind, start, Uniform(8.0, 14.0), Uniform(80.0, 96.0), Uniform(0.5, 0.8),
                    Uniform(-0.6, 0.6)});
}
