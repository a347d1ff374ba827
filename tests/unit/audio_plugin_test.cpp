// The audio plug-in as the saver loads it, driven through its nine operations
// with SDL's disk audio driver standing in for the speaker.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "audio/skyloom_audio.h"
#include "common/product_info.h"
#include "platform/audio_library.h"
#include "resources/builtin_resources.h"
#include "tests/support/audio_calls_before_init.h"
#include "tests/support/disk_audio.h"
#include "tests/support/run_program.h"

namespace {

class AudioPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Load(BinPath(SKYLOOM_AUDIO_LIBRARY_NAME)));
    Record(speaker_);
  }
  void TearDown() override {
    Audio().free();
    library_.Free();
  }
  const platform::AudioLibrary::Functions& Audio() const { return library_.Calls(); }
  // SDL reads these when the output opens.
  static void Record(const DiskAudio& speaker) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", speaker.Path().c_str(), 1);
  }
  bool Init() { return Audio().init(SKYLOOM_AUDIO_DEFAULT_DEVICE, 44100, 0, nullptr, nullptr) != 0; }

  platform::AudioLibrary library_;
  DiskAudio speaker_;
};

TEST_F(AudioPluginTest, NothingButTheVersionWorksBeforeInit) {
  EXPECT_EQ(Audio().getVersion(), SKYLOOM_AUDIO_VERSION);
  EXPECT_EQ(Audio().getCpu(), 0.0f);
  for (const auto& call : CallEveryOperationBeforeInit(Audio(), "/nonexistent.ogg")) {
    EXPECT_FALSE(call.succeeded) << call.what;
  }
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_INIT);
  EXPECT_EQ(speaker_.Seconds(), 0.0) << "no output was opened";
}

TEST_F(AudioPluginTest, InitOpensTheDefaultOutputOnce) {
  EXPECT_FALSE(Audio().init(2, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_DEVICE);

  // An output that cannot be opened: the disk driver's file in no folder.
  setenv("SDL_DISKAUDIOFILE", "/nonexistent/folder/speaker.raw", 1);
  EXPECT_FALSE(Init());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_DRIVER);

  Record(speaker_);
  ASSERT_TRUE(Init());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_OK);
  EXPECT_FALSE(Init());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_ALREADY);
  EXPECT_TRUE(speaker_.WaitForSeconds(0.3)) << "the output runs";
  EXPECT_TRUE(Audio().free());
  EXPECT_FALSE(Audio().free());
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_INIT);

  // Freed, it opens again.
  DiskAudio again;
  Record(again);
  ASSERT_TRUE(Init());
  EXPECT_TRUE(again.WaitForSeconds(0.3));
}

TEST_F(AudioPluginTest, TheSoundtrackPlaysFromMemoryPausesAndResumes) {
  const ResourceRecord* soundtrack = FindBuiltinResource("OGG", kProductInfo.soundtrackId);
  ASSERT_NE(soundtrack, nullptr);
  ASSERT_TRUE(Init());
  const SkyloomAudioStream stream =
      Audio().streamCreateFile(1, soundtrack->data, 0, soundtrack->size, SKYLOOM_AUDIO_LOOP);
  ASSERT_NE(stream, 0u) << Audio().errorGetCode();
  ASSERT_TRUE(Audio().channelPlay(stream, 0));
  ASSERT_TRUE(speaker_.WaitForSeconds(0.5));
  EXPECT_GT(speaker_.Rms(0.0, 0.5), DiskAudio::kAudible) << "audible from the start";

  // The audio thread's load shows once a measuring window has passed; the
  // soundtrack costs far less than a core.
  ASSERT_TRUE(WaitUntil([&] { return Audio().getCpu() > 0.0f; }, 30));
  EXPECT_LT(Audio().getCpu(), 50.0f);

  ASSERT_TRUE(Audio().pause());
  EXPECT_EQ(Audio().getCpu(), 0.0f);
  EXPECT_TRUE(speaker_.WaitUntilSilent());
  ASSERT_TRUE(Audio().start());
  EXPECT_TRUE(speaker_.WaitUntilAudible());
  // Playing a stream that plays already goes on with it.
  EXPECT_TRUE(Audio().channelPlay(stream, 0));
  EXPECT_TRUE(speaker_.WaitUntilAudible());
}

TEST_F(AudioPluginTest, WhatCannotPlayIsRefusedWithItsReason) {
  TempFolder files;
  WriteWholeFile(files / "noise.ogg", std::string(4096, '\x5a'));
  // A format SDL_mixer knows but the plug-in does not offer.
  ASSERT_EQ(RunProgram({"/usr/bin/sox", "-n", "-r", "44100", files / "tone.flac", "synth", "0.5", "sine", "440"}).exitCode, 0);
  ASSERT_TRUE(Init());
  // Files that never end or never open: a device and a named pipe without a writer.
  ASSERT_EQ(symlink("/dev/zero", (files / "zero.mp3").c_str()), 0);
  ASSERT_EQ(mkfifo((files / "pipe.ogg").c_str(), 0600), 0);
  const unsigned char bytes[4] = {1, 2, 3, 4};
  const std::string missing = files / "missing.ogg", noise = files / "noise.ogg", flac = files / "tone.flac";
  const std::string zero = files / "zero.mp3", pipe = files / "pipe.ogg";
  const struct {
    const char* what;
    std::function<SkyloomAudioStream()> create;
    int error;
  } cases[] = {
      {"missing file", [&] { return Audio().streamCreateFile(0, missing.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"garbage", [&] { return Audio().streamCreateFile(0, noise.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"FLAC", [&] { return Audio().streamCreateFile(0, flac.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
      {"part of a file", [&] { return Audio().streamCreateFile(0, flac.c_str(), 4, 0, 0); }, SKYLOOM_AUDIO_ERROR_PARAMETER},
      {"no path", [&] { return Audio().streamCreateFile(0, nullptr, 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"endless device", [&] { return Audio().streamCreateFile(0, zero.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"named pipe", [&] { return Audio().streamCreateFile(0, pipe.c_str(), 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_FILEOPEN},
      {"empty memory", [&] { return Audio().streamCreateFile(1, bytes, 0, 0, 0); }, SKYLOOM_AUDIO_ERROR_PARAMETER},
      {"garbage in memory", [&] { return Audio().streamCreateFile(1, bytes, 0, sizeof bytes, 0); }, SKYLOOM_AUDIO_ERROR_FORMAT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.create(), 0u) << c.what;
    EXPECT_EQ(Audio().errorGetCode(), c.error) << c.what;
  }
  EXPECT_FALSE(Audio().channelPlay(99, 0));
  EXPECT_EQ(Audio().errorGetCode(), SKYLOOM_AUDIO_ERROR_HANDLE);
  ASSERT_TRUE(speaker_.WaitForSeconds(1.0));
  EXPECT_LT(speaker_.Rms(0.0, 1.0), DiskAudio::kSilence) << "nothing played";
}

// Without a sound card the output cannot open: the music stays silent, and the
// sound library's complaints stay off the user's terminal.
TEST_F(AudioPluginTest, NoSoundCardFailsQuietly) {
  TempFolder files;
  // alsa-lib takes its whole configuration from this file: empty, it knows no device.
  WriteWholeFile(files / "alsa.conf", "");
  setenv("ALSA_CONFIG_PATH", (files / "alsa.conf").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  std::fflush(stderr);
  const int terminal = dup(STDERR_FILENO);
  const int captured = open((files / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(captured, 0);
  dup2(captured, STDERR_FILENO);
  const bool opened = Init();
  const int error = Audio().errorGetCode();
  std::fflush(stderr);
  dup2(terminal, STDERR_FILENO);
  close(terminal);
  close(captured);
  unsetenv("ALSA_CONFIG_PATH");
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, SKYLOOM_AUDIO_ERROR_DRIVER);
  EXPECT_EQ(ReadWholeFile(files / "stderr"), "");
}

}  // namespace
