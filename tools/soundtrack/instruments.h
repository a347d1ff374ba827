#pragma once
#include <vector>

#include "tools/soundtrack/loop_buffer.h"
#include "tools/soundtrack/score.h"

// Plays the score's notes into a loop: wavetable pads, a sine bass, bells of
// inharmonic partials and band-passed noise for the wind.
class Instruments {
 public:
  explicit Instruments(double sampleRate);
  void Play(const Note& note, LoopBuffer* loop);

 private:
  void PlayPad(const Note& note, LoopBuffer* loop);
  void PlayBass(const Note& note, LoopBuffer* loop);
  void PlayBell(const Note& note, LoopBuffer* loop);
  void PlayWind(const Note& note, LoopBuffer* loop);
  // One cycle of a table at phase 0..1, linearly interpolated.
  static double Lookup(const std::vector<double>& table, double phase);

  double rate_;
  std::vector<double> sine_;
  std::vector<double> brightPad_;
  std::vector<double> darkPad_;
};
