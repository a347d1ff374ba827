#include "tests/support/disk_audio.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

std::map<std::string, std::string> DiskAudio::Environment() const {
  // Without a delay setting the driver writes in real time, buffer by buffer.
  std::map<std::string, std::string> env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", path_}};
  if (bufferDelayMs_ >= 0) env["SDL_DISKAUDIODELAY"] = std::to_string(bufferDelayMs_);
  return env;
}

double DiskAudio::Seconds() const {
  struct stat status;
  if (stat(path_.c_str(), &status) != 0) return 0;
  return static_cast<double>(status.st_size) / kBytesPerSecond;
}

double DiskAudio::Stat(double from, double to, const char* name, bool leftOnly) const {
  if (from < 0 || to <= from || Seconds() < to) return -1;
  char start[32], length[32];
  std::snprintf(start, sizeof start, "%.3f", from);
  std::snprintf(length, sizeof length, "%.3f", to - from);
  std::vector<std::string> argv = {"/usr/bin/sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16",
                                   "-c", "2", path_, "-n", "trim", start, length};
  if (leftOnly) argv.insert(argv.end(), {"remix", "1"});
  argv.push_back("stat");
  const ProgramResult result = RunProgram(argv);
  // sox writes its statistics to standard error, one "Name:   value" a line.
  const std::size_t at = result.err.find(name);
  if (result.exitCode != 0 || at == std::string::npos) return -1;
  const std::size_t colon = result.err.find(':', at);
  return colon == std::string::npos ? -1 : std::atof(result.err.c_str() + colon + 1);
}

double DiskAudio::Rms(double from, double to) const { return Stat(from, to, "RMS     amplitude", false); }

// sox's estimate counts zero crossings and reads a stereo stream as one
// channel: it is taken from the left channel alone.
double DiskAudio::Frequency(double from, double to) const { return Stat(from, to, "Rough   frequency", true); }

double DiskAudio::RecentRms(double seconds) const {
  const double end = Seconds();
  return Rms(end - seconds, end);
}

bool DiskAudio::WaitForSeconds(double seconds, double limit) const {
  return WaitUntil([&] { return Seconds() >= seconds; }, limit);
}

bool DiskAudio::WaitUntilAudible(double window, double limit) const {
  return WaitUntil([&] { return RecentRms(window) > kAudible; }, limit);
}

bool DiskAudio::WaitUntilSilent(double window, double limit) const {
  return WaitUntil(
      [&] {
        const double level = RecentRms(window);
        return level >= 0 && level < kSilence;
      },
      limit);
}

bool DiskAudio::WaitForFirstSound(double* at, double limit) const {
  constexpr double kStep = 0.1;
  double from = 0;  // what is recorded before it has been looked at
  return WaitUntil(
      [&] {
        for (; from + kStep <= Seconds(); from += kStep) {
          if (Rms(from, from + kStep) > kAudible) {
            *at = from;
            return true;
          }
        }
        return false;
      },
      limit);
}
