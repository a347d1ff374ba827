#pragma once
#include <array>
#include <vector>

// A large, dark hall: two all-pass diffusers per channel feeding eight
// delay lines that mix through a Householder matrix, each line losing its
// highs and enough level to die away in the given time.
class Reverb {
 public:
  Reverb(double sampleRate, double decaySeconds);
  // One stereo frame in, the reverberation out.
  void Process(double inLeft, double inRight, double* outLeft, double* outRight);

 private:
  struct Line {
    std::vector<double> buffer;
    std::size_t at = 0;
    double feedback = 0.0;
    double damped = 0.0;  // state of the line's one-pole low-pass
  };
  struct AllPass {
    std::vector<double> buffer;
    std::size_t at = 0;
  };
  static double Diffuse(AllPass* pass, double in);

  static constexpr int kLines = 8;
  std::array<Line, kLines> lines_;
  std::array<AllPass, 4> diffusers_;  // two per channel
};
