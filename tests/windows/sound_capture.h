#pragma once
// What the speaker got under Wine: the WAV file ALSA's file plug-in writes
// for the default device (with_captured_sound.sh sets it up and names it in
// SKYLOOM_SOUND_CAPTURE). Its header is written when the device opens, the
// samples as they come; each opening of the device starts the file afresh.
// It is not written in real time: the seconds captured are the clock.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/wide_text.h"

namespace sound_capture {

// The capture's path from the environment; empty when the test was not run
// through with_captured_sound.sh.
inline std::filesystem::path CapturePath() {
  wchar_t value[2048];
  const DWORD length = GetEnvironmentVariableW(L"SKYLOOM_SOUND_CAPTURE", value, 2048);
  return length == 0 || length >= 2048 ? std::filesystem::path() : std::filesystem::path(value);
}

inline bool WaitFor(const std::function<bool()>& condition, double seconds = 30) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class Capture {
 public:
  explicit Capture(std::filesystem::path path) : path_(std::move(path)) {}

  // The samples so far, as floats of both channels interleaved; empty when
  // nothing was captured or the header is not one this reader knows.
  std::vector<float> Samples() const {
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return samples;
    const auto u16 = [&](std::size_t at) {
      return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    const unsigned tag = u16(20), bits = u16(34);
    rate_ = static_cast<int>(u16(24) | (u16(26) << 16));
    channels_ = static_cast<int>(u16(22));
    const std::size_t start = 44;
    if (tag == 1 && bits == 16) {
      for (std::size_t at = start; at + 2 <= bytes.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(u16(at)) / 32768.0f);
    } else if (tag == 3 && bits == 32) {
      for (std::size_t at = start; at + 4 <= bytes.size(); at += 4) {
        float value;
        std::memcpy(&value, bytes.data() + at, 4);
        samples.push_back(value);
      }
    }
    return samples;
  }
  // Seconds captured so far; 0 before the device was opened.
  double Seconds() const {
    const std::size_t count = Samples().size();
    return rate_ > 0 && channels_ > 0 ? static_cast<double>(count) / channels_ / rate_ : 0.0;
  }
  // The RMS level of the stretch from `from` to `to` seconds; -1 when it is
  // not captured yet.
  double Rms(double from, double to) const {
    const std::vector<float> samples = Samples();
    std::size_t begin, end;
    if (!Stretch(samples, from, to, &begin, &end)) return -1;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
  }
  // The level of the last `seconds` captured; -1 when there are fewer.
  double RecentRms(double seconds) const {
    const double now = Seconds();
    return now < seconds ? -1 : Rms(now - seconds, now);
  }
  // The frequency of a tone in the stretch in hertz, from the periods between
  // the left channel's rises through zero after a clear low: the middle half
  // of them, as a gap in the sound (Wine fills a late buffer with silence)
  // makes one period far longer. -1 when the stretch is not captured yet or
  // holds no tone.
  double Frequency(double from, double to) const {
    const std::vector<float> samples = Samples();
    std::size_t begin, end;
    if (!Stretch(samples, from, to, &begin, &end)) return -1;
    bool low = false;
    std::size_t last = 0;
    std::vector<std::size_t> periods;
    for (std::size_t i = begin; i < end; i += channels_) {
      if (samples[i] < -kAudible) {
        low = true;
      } else if (low && samples[i] >= 0) {
        low = false;
        if (last != 0) periods.push_back((i - last) / channels_);
        last = i;
      }
    }
    if (periods.size() < 4) return -1;
    std::sort(periods.begin(), periods.end());
    double sum = 0;
    const std::size_t quarter = periods.size() / 4;
    for (std::size_t i = quarter; i < periods.size() - quarter; ++i) sum += static_cast<double>(periods[i]);
    return rate_ * static_cast<double>(periods.size() - 2 * quarter) / sum;
  }
  bool WaitUntilAudible(double window = 0.5, double limit = 30) const {
    return WaitFor([&] { return RecentRms(window) > kAudible; }, limit);
  }
  // Silent for `window` seconds after at least that much was captured.
  bool WaitUntilSilent(double window = 0.5, double limit = 30) const {
    return WaitFor(
        [&] {
          const double level = RecentRms(window);
          return level >= 0 && level < kSilence;
        },
        limit);
  }
  bool WaitForSeconds(double seconds, double limit = 30) const {
    return WaitFor([&] { return Seconds() >= seconds; }, limit);
  }
  // Removes the capture, so that what the next opening of the device writes
  // is all there is.
  void Clear() const {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  static constexpr double kAudible = 0.01;
  static constexpr double kSilence = 0.0005;

 private:
  bool Stretch(const std::vector<float>& samples, double from, double to, std::size_t* begin, std::size_t* end) const {
    if (rate_ <= 0 || channels_ <= 0 || to <= from || from < 0) return false;
    *begin = static_cast<std::size_t>(from * rate_) * channels_;
    *end = static_cast<std::size_t>(to * rate_) * channels_;
    return *end <= samples.size() && *end > *begin;
  }

  std::filesystem::path path_;
  mutable int rate_ = 0;
  mutable int channels_ = 0;
};

}  // namespace sound_capture
