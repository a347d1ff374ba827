#pragma once
#include <vector>

// The piece as a list of notes, drawn once from a fixed seed: slow pad chords
// that change every few seconds and overlap, a soft bass under each, sparse
// bells on the chord's tones with echoes, and swells of filtered noise.
enum class Instrument { kPad, kBass, kBell, kWind };

struct Note {
  Instrument instrument;
  double start;     // seconds from the loop's start
  double length;    // seconds until the release begins (pads, bass, wind)
  double pitch;     // MIDI note number (wind: the centre of its band)
  double velocity;  // 0..1
  double pan;       // -1 left .. 1 right
};

class Score {
 public:
  static constexpr double kChordSeconds = 12.0;
  static constexpr int kChords = 16;
  static constexpr double kLoopSeconds = kChordSeconds * kChords;

  // Draws every note from the program's random generator, seeded with seed.
  explicit Score(unsigned seed);
  const std::vector<Note>& Notes() const { return notes_; }

 private:
  void AddChord(int index, const int* voicing, int count);
  void AddBells(int index, const int* voicing, int count);
  void AddWind(int index);

  std::vector<Note> notes_;
};
