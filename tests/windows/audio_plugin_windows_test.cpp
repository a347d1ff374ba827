// The audio plug-in as the saver loads it on Windows, driven through its nine
// operations, with ALSA's file plug-in under Wine standing in for the speaker
// (with_captured_sound.sh names the capture in SKYLOOM_SOUND_CAPTURE).
#include <gtest/gtest.h>
#include <windows.h>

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

#include "audio/skyloom_audio.h"
#include "common/product_info.h"
#include "platform/audio_library.h"
#include "platform/system_info.h"
#include "platform/windows/wide_text.h"
#include "resources/builtin_resources.h"

namespace {

namespace fs = std::filesystem;

std::string Beside(const std::string& name) {
  const std::string self = platform::ProgramPath();
  return self.substr(0, self.find_last_of('\\') + 1) + name;
}

std::string Environment(const wchar_t* name) {
  wchar_t value[2048];
  const DWORD length = GetEnvironmentVariableW(name, value, 2048);
  return length == 0 || length >= 2048 ? std::string() : platform::Utf8FromWide(value);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool WaitUntil(const std::function<bool()>& condition, double seconds = 30) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

// A WAV file of a 440 Hz sine at half scale, 16-bit.
std::string SineWave(double seconds, int rate, int channels) {
  const int frames = static_cast<int>(seconds * rate);
  std::string data;
  for (int i = 0; i < frames; ++i) {
    const auto sample = static_cast<std::int16_t>(16000 * std::sin(2 * 3.14159265358979 * 440 * i / rate));
    for (int c = 0; c < channels; ++c) data += Le(static_cast<std::uint16_t>(sample), 2);
  }
  return "RIFF" + Le(36 + data.size(), 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(channels, 2) + Le(rate, 4) +
         Le(rate * channels * 2, 4) + Le(channels * 2, 2) + Le(16, 2) + "data" + Le(data.size(), 4) + data;
}

// What the speaker got: the WAV file ALSA's file plug-in writes (its header
// written when the device opens, the samples as they come).
class Capture {
 public:
  explicit Capture(fs::path path) : path_(std::move(path)) {}

  // The samples so far, as floats of both channels interleaved; empty when
  // nothing was captured or the header is not one this reader knows.
  std::vector<float> Samples() const {
    const std::string bytes = ReadAll(path_);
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
  // Seconds captured so far.
  double Seconds() const {
    const std::size_t count = Samples().size();
    return rate_ > 0 && channels_ > 0 ? static_cast<double>(count) / channels_ / rate_ : 0.0;
  }
  // The RMS level of the last `seconds` captured; -1 when there are fewer.
  double RecentRms(double seconds) const {
    const std::vector<float> samples = Samples();
    if (rate_ <= 0 || channels_ <= 0) return -1;
    const std::size_t count = static_cast<std::size_t>(seconds * rate_) * channels_;
    if (count == 0 || samples.size() < count) return -1;
    double sum = 0;
    for (std::size_t i = samples.size() - count; i < samples.size(); ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / count);
  }
  bool WaitUntilAudible(double window = 0.5) const {
    return WaitUntil([&] { return RecentRms(window) > kAudible; });
  }
  // Silent for `window` seconds after at least that much sound was captured.
  bool WaitUntilSilent(double window = 0.5) const {
    return WaitUntil([&] {
      const double level = RecentRms(window);
      return level >= 0 && level < kSilence;
    });
  }
  bool WaitForSeconds(double seconds) const {
    return WaitUntil([&] { return Seconds() >= seconds; });
  }

  static constexpr double kAudible = 0.01;
  static constexpr double kSilence = 0.0005;

 private:
  fs::path path_;
  mutable int rate_ = 0;
  mutable int channels_ = 0;
};

class AudioPluginWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string capture = Environment(L"SKYLOOM_SOUND_CAPTURE");
    if (capture.empty()) GTEST_SKIP() << "run through with_captured_sound.sh";
    capture_.reset(new Capture(fs::path(platform::WideFromUtf8(capture))));
    ASSERT_TRUE(library_.Load(Beside(SKYLOOM_AUDIO_LIBRARY_NAME)));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    files_ = fs::path(temp) / (L"skyloom audio " + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(files_);
  }
  void TearDown() override {
    if (!library_.IsLoaded()) return;
    Audio().free();
    library_.Free();
    std::error_code ignored;
    fs::remove_all(files_, ignored);
  }
  const platform::AudioLibrary::Functions& Audio() const { return library_.Calls(); }
  bool Init() { return Audio().init(SKYLOOM_AUDIO_DEFAULT_DEVICE, 44100, 0, nullptr, nullptr) != 0; }
  std::string File(const std::wstring& name) const { return platform::Utf8FromWide((files_ / name).wstring()); }

  platform::AudioLibrary library_;
  std::unique_ptr<Capture> capture_;
  fs::path files_;
};

TEST_F(AudioPluginWindowsTest, NothingButTheVersionWorksBeforeInit) {
  EXPECT_EQ(Audio().getVersion(), SKYLOOM_AUDIO_VERSION);
  EXPECT_EQ(Audio().getCpu(), 0.0f);
  const struct {
    const char* what;
    bool succeeded;
  } calls[] = {
      {"Start", Audio().start() != 0},
      {"Pause", Audio().pause() != 0},
      {"StreamCreateFile", Audio().streamCreateFile(0, "C:\\nonexistent.ogg", 0, 0, 0) != 0},
      {"ChannelPlay", Audio().channelPlay(1, 0) != 0},
      {"Free", Audio().free() != 0},
  };
  for (const auto& call : calls) EXPECT_FALSE(call.succeeded) << call.what;
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_INIT);
  EXPECT_FALSE(Audio().init(2, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_DEVICE);
  EXPECT_FALSE(Audio().init(SKYLOOM_AUDIO_DEFAULT_DEVICE, 0, 0, nullptr, nullptr));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_PARAMETER);
}

TEST_F(AudioPluginWindowsTest, TheSoundtrackPlaysFromMemoryPausesAndResumes) {
  const ResourceRecord* soundtrack = FindBuiltinResource("OGG", kProductInfo.soundtrackId);
  ASSERT_NE(soundtrack, nullptr);
  ASSERT_TRUE(Init());
  EXPECT_FALSE(Init());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_ALREADY);
  const SkyloomAudioStream stream =
      Audio().streamCreateFile(1, soundtrack->data, 0, soundtrack->size, SKYLOOM_AUDIO_LOOP);
  ASSERT_NE(stream, 0u) << Audio().errorGetCode();
  ASSERT_TRUE(Audio().channelPlay(stream, 0));
  EXPECT_TRUE(capture_->WaitUntilAudible()) << "level " << capture_->RecentRms(0.5);

  // The feeding thread's load shows once a measuring window has passed; the
  // soundtrack costs far less than a core.
  ASSERT_TRUE(WaitUntil([&] { return Audio().getCpu() > 0.0f; }));
  EXPECT_LT(Audio().getCpu(), 50.0f);

  ASSERT_TRUE(Audio().pause());
  EXPECT_EQ(Audio().getCpu(), 0.0f);
  EXPECT_TRUE(capture_->WaitUntilSilent()) << "level " << capture_->RecentRms(0.5);
  ASSERT_TRUE(Audio().start());
  EXPECT_TRUE(capture_->WaitUntilAudible());
  // Playing a stream that plays already goes on with it.
  EXPECT_TRUE(Audio().channelPlay(stream, 0));
  EXPECT_TRUE(capture_->WaitUntilAudible());
  EXPECT_TRUE(Audio().free());
  EXPECT_FALSE(Audio().free());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_INIT);
}

// Files by a path in UTF-8, whatever its characters: a short WAV song ends in
// silence unless it loops; Ogg Vorbis plays from a file as from memory; a song
// at another rate and in mono plays too.
TEST_F(AudioPluginWindowsTest, SongsPlayFromFilesAndEndUnlessLooped) {
  const ResourceRecord* soundtrack = FindBuiltinResource("OGG", kProductInfo.soundtrackId);
  ASSERT_NE(soundtrack, nullptr);
  WriteAll(files_ / L"короткая песня.wav", SineWave(0.3, 44100, 2));
  WriteAll(files_ / L"mono 22050.wav", SineWave(0.3, 22050, 1));
  WriteAll(files_ / L"soundtrack é.ogg", std::string(reinterpret_cast<const char*>(soundtrack->data), soundtrack->size));
  ASSERT_TRUE(Init());
  const struct {
    const wchar_t* name;
    std::uint32_t flags;
    bool ends;
  } cases[] = {
      {L"короткая песня.wav", 0, true},
      {L"mono 22050.wav", 0, true},
      {L"короткая песня.wav", SKYLOOM_AUDIO_LOOP, false},
      {L"soundtrack é.ogg", 0, false},
  };
  for (const auto& c : cases) {
    const std::string path = File(c.name);
    const SkyloomAudioStream stream = Audio().streamCreateFile(0, path.c_str(), 0, 0, c.flags);
    ASSERT_NE(stream, 0u) << path << " " << Audio().errorGetCode();
    ASSERT_TRUE(Audio().channelPlay(stream, 0)) << path;
    EXPECT_TRUE(capture_->WaitUntilAudible(0.2)) << path;
    const double at = capture_->Seconds();
    // Well past the song's end: silence, or the song again.
    ASSERT_TRUE(capture_->WaitForSeconds(at + 1.5)) << path;
    if (c.ends) {
      EXPECT_LT(capture_->RecentRms(0.5), Capture::kSilence) << path;
    } else {
      EXPECT_GT(capture_->RecentRms(0.5), Capture::kAudible) << path;
    }
  }
}

TEST_F(AudioPluginWindowsTest, WhatCannotPlayIsRefusedWithItsReason) {
  WriteAll(files_ / L"noise.ogg", std::string(4096, '\x5a'));
  WriteAll(files_ / L"fake.ogg", "OggS" + std::string(4096, '\x5a'));
  WriteAll(files_ / L"cut.wav", SineWave(0.3, 44100, 2).substr(0, 30));
  // A WAV file of a kind the plug-in does not decode: 16-bit A-law.
  std::string alaw = SineWave(0.3, 44100, 2);
  alaw[20] = 6;
  WriteAll(files_ / L"alaw.wav", alaw);
  fs::create_directories(files_ / L"folder.wav");
  ASSERT_TRUE(Init());
  const unsigned char bytes[4] = {1, 2, 3, 4};
  const std::string missing = File(L"missing.ogg"), noise = File(L"noise.ogg"), fake = File(L"fake.ogg");
  const std::string cut = File(L"cut.wav"), alawPath = File(L"alaw.wav"), folder = File(L"folder.wav");
  const struct {
    const char* what;
    std::function<SkyloomAudioStream()> create;
    int error;
  } cases[] = {
      {"missing file", [&] { return Audio().streamCreateFile(0, missing.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"garbage", [&] { return Audio().streamCreateFile(0, noise.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"Ogg mark, no Vorbis", [&] { return Audio().streamCreateFile(0, fake.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"WAV cut short", [&] { return Audio().streamCreateFile(0, cut.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"A-law WAV", [&] { return Audio().streamCreateFile(0, alawPath.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"folder", [&] { return Audio().streamCreateFile(0, folder.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"device", [&] { return Audio().streamCreateFile(0, "NUL", 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"part of a file", [&] { return Audio().streamCreateFile(0, noise.c_str(), 4, 0, 0); }, SKYLOOM_AUDIO_ERROR_PARAMETER},
      {"no path", [&] { return Audio().streamCreateFile(0, nullptr, 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"empty memory", [&] { return Audio().streamCreateFile(1, bytes, 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_PARAMETER},
      {"garbage in memory", [&] { return Audio().streamCreateFile(1, bytes, 0, sizeof bytes, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.create(), 0u) << c.what;
    EXPECT_EQ(Audio().errorGetCode(), c.error) << c.what;
  }
  EXPECT_FALSE(Audio().channelPlay(99, 0));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_HANDLE);
  ASSERT_TRUE(capture_->WaitForSeconds(1.0));
  EXPECT_LT(capture_->RecentRms(1.0), Capture::kSilence) << "nothing played";
}

}  // namespace
