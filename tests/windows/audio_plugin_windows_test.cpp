// The audio plug-in as the saver loads it on Windows, driven through its nine
// operations, with ALSA's file plug-in under Wine standing in for the speaker
// (with_captured_sound.sh names the capture in SKYLOOM_SOUND_CAPTURE).
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audio/skyloom_audio.h"
#include "common/product_info.h"
#include "platform/audio_library.h"
#include "platform/system_info.h"
#include "platform/windows/wide_text.h"
#include "resources/builtin_resources.h"
#include "tests/support/audio_calls_before_init.h"
#include "tests/windows/sound_capture.h"

namespace {

namespace fs = std::filesystem;
using sound_capture::Capture;
using sound_capture::CapturePath;

// Keeps everything up to and including the last backslash of the program's path, so a name such as
// "test-music\\tone-44100-2.mp3" resolves beside the test program.
std::string Beside(const std::string& name) {
  const std::string self = platform::ProgramPath();
  return self.substr(0, self.find_last_of('\\') + 1) + name;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// MP3 cases assert against.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes the low `bytes` bytes of value, least significant first: Le(16, 4) gives 0x10 0 0 0, and
// Le(0x1234, 2) gives 0x34 0x12.
std::string Le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

// A WAV file of a 440 Hz sine at half scale, 16-bit.
std::string SineWave(double seconds, int rate, int channels) {
  // The frame count is truncated toward zero: 1.0 s at 22050 Hz gives 22050 frames, and each frame
  // repeats one sample for every channel.
  const int frames = static_cast<int>(seconds * rate);
  std::string data;
  for (int i = 0; i < frames; ++i) {
    const auto sample = static_cast<std::int16_t>(16000 * std::sin(2 * 3.14159265358979 * 440 * i / rate));
    for (int c = 0; c < channels; ++c) data += Le(static_cast<std::uint16_t>(sample), 2);
  }
  // This is a 44-byte PCM header. The RIFF size is 36 plus the data, since the first 8 bytes are
  // not counted. The byte rate is rate * channels * 2 and the block is channels * 2. For 1 s of
  // stereo at 44100 Hz there are 176400 data bytes and the RIFF size is 176436.
  return "RIFF" + Le(36 + data.size(), 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(channels, 2) + Le(rate, 4) +
         Le(rate * channels * 2, 4) + Le(channels * 2, 2) + Le(16, 2) + "data" + Le(data.size(), 4) + data;
}

class AudioPluginWindowsTest : public ::testing::Test {
 protected:
  // With no capture path named, every test is skipped, since nothing would record what the plug-in
  // plays. The temporary folder is named with the process id so that runs at the same time keep
  // their files apart.
  void SetUp() override {
    const fs::path capture = CapturePath();
    if (capture.empty()) GTEST_SKIP() << "run through with_captured_sound.sh";
    capture_.reset(new Capture(capture));
    ASSERT_TRUE(library_.Load(Beside(SKYLOOM_AUDIO_LIBRARY_NAME)));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    files_ = fs::path(temp) / (L"skyloom audio " + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(files_);
  }
  // The plug-in's free runs before the library is unloaded, while its code is still mapped. A
  // second free after a test's own free only fails, as the soundtrack test shows. Cleanup errors
  // are swallowed rather than thrown.
  void TearDown() override {
    if (!library_.IsLoaded()) return;
    Audio().free();
    library_.Free();
    std::error_code ignored;
    fs::remove_all(files_, ignored);
  }
  const platform::AudioLibrary::Functions& Audio() const { return library_.Calls(); }
  // Init opens the default device at 44100 Hz with flags 0 and counts any nonzero result as
  // success.
  bool Init() { return Audio().init(SKYLOOM_AUDIO_DEFAULT_DEVICE, 44100, 0, nullptr, nullptr) != 0; }
  // Paths are passed to the plug-in in UTF-8, so the wide file names, Cyrillic included, are
  // converted here.
  std::string File(const std::wstring& name) const { return platform::Utf8FromWide((files_ / name).wstring()); }

  platform::AudioLibrary library_;
  std::unique_ptr<Capture> capture_;
  fs::path files_;
};

// The error code follows the latest call. Init refuses device 2 with a device error and a rate of
// 0 with a parameter error, without leaving the not-initialised state.
TEST_F(AudioPluginWindowsTest, NothingButTheVersionWorksBeforeInit) {
  EXPECT_EQ(Audio().getVersion(), SKYLOOM_AUDIO_VERSION);
  EXPECT_EQ(Audio().getCpu(), 0.0f);
  for (const auto& call : CallEveryOperationBeforeInit(Audio(), "C:\\nonexistent.ogg"))
    EXPECT_FALSE(call.succeeded) << call.what;
  // After every operation has been refused, the error left over is the not-initialised one.
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_INIT);
  EXPECT_FALSE(Audio().init(2, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_DEVICE);
  EXPECT_FALSE(Audio().init(SKYLOOM_AUDIO_DEFAULT_DEVICE, 0, 0, nullptr, nullptr));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_PARAMETER);
}

TEST_F(AudioPluginWindowsTest, TheSoundtrackPlaysFromMemoryPausesAndResumes) {
  // A first argument of 1 makes the plug-in read from memory: offset 0, the resource's full size,
  // looped.
  const ResourceRecord* soundtrack = FindBuiltinResource("OGG", kProductInfo.soundtrackId);
  ASSERT_NE(soundtrack, nullptr);
  ASSERT_TRUE(Init());
  // A second init fails with ALREADY and leaves the first one running.
  EXPECT_FALSE(Init());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_ALREADY);
  const SkyloomAudioStream stream =
      Audio().streamCreateFile(1, soundtrack->data, 0, soundtrack->size, SKYLOOM_AUDIO_LOOP);
  ASSERT_NE(stream, 0u) << Audio().errorGetCode();
  ASSERT_TRUE(Audio().channelPlay(stream, 0));
  EXPECT_TRUE(capture_->WaitUntilAudible()) << "level " << capture_->RecentRms(0.5);

  // The feeding thread's load shows once a measuring window has passed; the
  // soundtrack costs far less than a core.
  ASSERT_TRUE(sound_capture::WaitFor([&] { return Audio().getCpu() > 0.0f; }));
  EXPECT_LT(Audio().getCpu(), 50.0f);

  ASSERT_TRUE(Audio().pause());
  // While paused, getCpu reports 0 because the feeding thread does no work.
  EXPECT_EQ(Audio().getCpu(), 0.0f);
  EXPECT_TRUE(capture_->WaitUntilSilent()) << "level " << capture_->RecentRms(0.5);
  ASSERT_TRUE(Audio().start());
  EXPECT_TRUE(capture_->WaitUntilAudible());
  // Playing a stream that plays already goes on with it.
  EXPECT_TRUE(Audio().channelPlay(stream, 0));
  EXPECT_TRUE(capture_->WaitUntilAudible());
  EXPECT_TRUE(Audio().free());
  // Once freed, the plug-in is uninitialised again, so a second free is refused with the init
  // error.
  EXPECT_FALSE(Audio().free());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_INIT);
}

// Files by a path in UTF-8, whatever its characters: a short song ends in
// silence unless it loops; Ogg Vorbis plays from a file as from memory; songs
// at other rates and in mono play at their pitch, MP3 of every MPEG version
// and behind an ID3v2 tag included.
TEST_F(AudioPluginWindowsTest, SongsPlayFromFilesAndEndUnlessLooped) {
  const ResourceRecord* soundtrack = FindBuiltinResource("OGG", kProductInfo.soundtrackId);
  ASSERT_NE(soundtrack, nullptr);
  WriteAll(files_ / L"короткая песня.wav", SineWave(1.0, 44100, 2));
  WriteAll(files_ / L"mono 22050.wav", SineWave(1.0, 22050, 1));
  WriteAll(files_ / L"soundtrack é.ogg", std::string(reinterpret_cast<const char*>(soundtrack->data), soundtrack->size));
  // An ID3v2.4 tag of 2000 bytes (padding only) before the frames.
  const std::string tone = ReadAll(Beside("test-music\\tone-44100-2.mp3"));
  ASSERT_FALSE(tone.empty());
  WriteAll(files_ / L"tagged.mp3", std::string("ID3\x04\0\0\0\0\x0f\x50", 10) + std::string(2000, '\0') + tone);
  // The tones are copied next to the generated files so that every case is opened from the same
  // folder.
  for (const char* name : {"tone-44100-2.mp3", "tone-22050-1.mp3", "tone-8000-1.mp3"})
    WriteAll(files_ / name, ReadAll(Beside(std::string("test-music\\") + name)));
  ASSERT_TRUE(Init());
  const struct {
    const wchar_t* name;
    std::uint32_t flags;
    bool ends;
    double hertz;  // the tone's, 0 for music
  } cases[] = {
      // Each tone begins in silence or after the same tone: the sound that
      // was queued before it would blur its pitch. The soundtrack comes last.
      {L"короткая песня.wav", 0, true, 440},
      {L"mono 22050.wav", 0, true, 440},
      {L"tone-44100-2.mp3", 0, true, 440},
      {L"tone-22050-1.mp3", 0, true, 440},
      {L"tone-8000-1.mp3", 0, true, 440},
      {L"tagged.mp3", 0, true, 440},
      {L"короткая песня.wav", SKYLOOM_AUDIO_LOOP, false, 440},
      {L"tone-44100-2.mp3", SKYLOOM_AUDIO_LOOP, false, 440},
      {L"soundtrack é.ogg", 0, false, 0},
  };
  for (const auto& c : cases) {
    const std::string path = File(c.name);
    SCOPED_TRACE(path + (c.flags != 0 ? ", looped" : ""));
    // A first argument of 0 makes the plug-in open the UTF-8 path, with offset 0, length 0 and the
    // case's flags.
    const SkyloomAudioStream stream = Audio().streamCreateFile(0, path.c_str(), 0, 0, c.flags);
    ASSERT_NE(stream, 0u) << Audio().errorGetCode();
    ASSERT_TRUE(Audio().channelPlay(stream, 0));
    EXPECT_TRUE(capture_->WaitUntilAudible(0.2));
    // The capture time at which the song became audible anchors both the pitch window and the
    // check at the end.
    const double at = capture_->Seconds();
    // Well past the song's end: silence, or the song again.
    ASSERT_TRUE(capture_->WaitForSeconds(at + 1.5));
    if (c.hertz > 0) {
      // The pitch is measured over the first half second; with a tolerance of 10 Hz, anything from
      // 430 to 450 Hz passes. The soundtrack's 0 skips this check.
      EXPECT_NEAR(capture_->Frequency(at, at + 0.5), c.hertz, 10);
    }
    // Only the last 0.4 s is judged: it must be below kSilence for a song that ends and above
    // kAudible for one that loops.
    if (c.ends) {
      EXPECT_LT(capture_->RecentRms(0.4), Capture::kSilence);
    } else {
      EXPECT_GT(capture_->RecentRms(0.4), Capture::kAudible);
    }
  }
}

TEST_F(AudioPluginWindowsTest, WhatCannotPlayIsRefusedWithItsReason) {
  WriteAll(files_ / L"noise.ogg", std::string(4096, '\x5a'));
  WriteAll(files_ / L"fake.ogg", "OggS" + std::string(4096, '\x5a'));
  // The first 30 of the 44 header bytes keep RIFF, WAVE and part of the fmt chunk, but no data
  // chunk.
  WriteAll(files_ / L"cut.wav", SineWave(0.3, 44100, 2).substr(0, 30));
  // A WAV file of a kind the plug-in does not decode: 16-bit A-law.
  std::string alaw = SineWave(0.3, 44100, 2);
  // Offset 20 is the low byte of the fmt chunk's format field, which SineWave writes as 1.
  alaw[20] = 6;
  WriteAll(files_ / L"alaw.wav", alaw);
  fs::create_directories(files_ / L"folder.wav");
  const std::string tone = ReadAll(Beside("test-music\\tone-44100-2.mp3"));
  ASSERT_GT(tone.size(), 1000u);
  WriteAll(files_ / L"notes.mp3", "not music at all\n");
  // Less than the first frame (sox writes 417 bytes a frame at 128 kbit/s).
  WriteAll(files_ / L"cut.mp3", tone.substr(0, 300));
  WriteAll(files_ / L"tone.mp2", ReadAll(Beside("test-music\\tone-44100-2.mp2")));
  ASSERT_TRUE(Init());
  // Four bytes read from memory: with length 0 they are refused as a parameter error, and with
  // length 4 as a format error.
  const unsigned char bytes[4] = {1, 2, 3, 4};
  const std::string missing = File(L"missing.ogg"), noise = File(L"noise.ogg"), fake = File(L"fake.ogg");
  const std::string cut = File(L"cut.wav"), alawPath = File(L"alaw.wav"), folder = File(L"folder.wav");
  const std::string notes = File(L"notes.mp3"), cutMp3 = File(L"cut.mp3"), mp2 = File(L"tone.mp2");
  const struct {
    const char* what;
    // Each lambda captures the path strings by reference, and those strings outlive the loop that
    // calls them.
    std::function<SkyloomAudioStream()> create;
    int error;
  } cases[] = {
      {"missing file", [&] { return Audio().streamCreateFile(0, missing.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"garbage", [&] { return Audio().streamCreateFile(0, noise.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"Ogg mark, no Vorbis", [&] { return Audio().streamCreateFile(0, fake.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"WAV cut short", [&] { return Audio().streamCreateFile(0, cut.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"A-law WAV", [&] { return Audio().streamCreateFile(0, alawPath.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"text named .mp3", [&] { return Audio().streamCreateFile(0, notes.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"MP3 cut short", [&] { return Audio().streamCreateFile(0, cutMp3.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"MPEG Layer II", [&] { return Audio().streamCreateFile(0, mp2.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"folder", [&] { return Audio().streamCreateFile(0, folder.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"device", [&] { return Audio().streamCreateFile(0, "NUL", 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"part of a file", [&] { return Audio().streamCreateFile(0, noise.c_str(), 4, 0, 0); }, SKYLOOM_AUDIO_ERROR_PARAMETER},
      {"no path", [&] { return Audio().streamCreateFile(0, nullptr, 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"empty memory", [&] { return Audio().streamCreateFile(1, bytes, 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_PARAMETER},
      {"garbage in memory", [&] { return Audio().streamCreateFile(1, bytes, 0, sizeof bytes, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
  };
  for (const auto& c : cases) {
    // The error code is read right after each create, before the next call replaces it.
    EXPECT_EQ(c.create(), 0u) << c.what;
    EXPECT_EQ(Audio().errorGetCode(), c.error) << c.what;
  }
  // Handle 99 was never returned by any create, so play is refused with a handle error.
  EXPECT_FALSE(Audio().channelPlay(99, 0));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_HANDLE);
  // After every refusal, a whole second of capture must stay below kSilence, which shows that no
  // refused stream played anything.
  ASSERT_TRUE(capture_->WaitForSeconds(1.0));
  EXPECT_LT(capture_->RecentRms(1.0), Capture::kSilence) << "nothing played";
}

}  // namespace
