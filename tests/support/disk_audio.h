#pragma once
#include <map>
#include <string>

#include "tests/support/run_program.h"

// What a speaker would have played, recorded in real time by SDL's disk audio
// driver into a raw file (16-bit stereo at 44.1 kHz, the plug-in's output),
// and measured with sox.
class DiskAudio {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBytesPerSecond = kRate * 4;

  // The variables that send a program's sound into this recording.
  std::map<std::string, std::string> Environment() const;
  // The driver waits `milliseconds` between buffers instead of each buffer's
  // own length: set before the program starts, music passes many times faster
  // than it plays, so that even a long piece soon reaches its end.
  void SetBufferDelay(int milliseconds) { bufferDelayMs_ = milliseconds; }
  const std::string& Path() const { return path_; }
  // Seconds recorded so far; 0 before the output was opened.
  double Seconds() const;
  // The RMS level (0..1) of a stretch, or -1 when it is not recorded yet or
  // sox fails.
  double Rms(double from, double to) const;
  // The level of the last `seconds` recorded.
  double RecentRms(double seconds) const;
  // sox's rough frequency of a stretch in hertz, or -1.
  double Frequency(double from, double to) const;
  // Waits until `seconds` are recorded.
  bool WaitForSeconds(double seconds, double limit = 30) const;
  // Waits until the last `window` seconds are audible (or silent).
  bool WaitUntilAudible(double window = 0.5, double limit = 30) const;
  bool WaitUntilSilent(double window = 0.5, double limit = 30) const;
  // Waits until sound is recorded; *at is where it begins, to a tenth of a
  // second (the start of the first audible tenth).
  bool WaitForFirstSound(double* at, double limit = 30) const;

  // Levels above this are sound; below kSilence is silence (16-bit rounding
  // and dither are far below it, the quietest moment of the soundtrack far
  // above it).
  static constexpr double kAudible = 0.01;
  static constexpr double kSilence = 0.0005;

 private:
  // The value of one line of `sox ... stat` for a stretch, of both channels
  // or the left one only.
  double Stat(double from, double to, const char* name, bool leftOnly) const;

  TempFolder folder_;
  std::string path_ = folder_ / "speaker.raw";
  int bufferDelayMs_ = -1;  // -1: real time
};
