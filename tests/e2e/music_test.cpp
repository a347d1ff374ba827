// Music in the running saver, heard through SDL's disk audio driver and
// measured with sox, its beeps counted by another X client. On an X server of
// the test's own: the bell rings server-wide, and other tests' savers must not
// ring it meanwhile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bell_counter.h"
#include "tests/support/disk_audio.h"
#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/saver_session.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>

namespace {

class MusicEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { started = server.Start(); }
  PrivateXServer server;
  bool started = false;
};

MusicEnvironment* const g_environment =
    static_cast<MusicEnvironment*>(::testing::AddGlobalTestEnvironment(new MusicEnvironment));

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Gone, or a zombie that a parent other than us has not collected yet.
bool ProcessEnded(int pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && stat.compare(close + 1, 3, " Z ") == 0;
}

// The id of the topmost window that can be seen, or "" when there is none.
std::string TopWindow() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return "";
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  std::string top;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
    // Bottom to top.
    for (unsigned i = count; i-- > 0 && top.empty();) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
        top = std::to_string(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  XCloseDisplay(d);
  return top;
}

// A window standing in for xscreensaver's window on one monitor.
class HostWindow {
 public:
  HostWindow() : program_({BinPath("x_test_window"), "320", "200"}) {
    WaitUntil([&] { return !(id_ = Trim(program_.Out())).empty(); }, 30);
  }
  const std::string& Id() const { return id_; }

 private:
  RunningProgram program_;
  std::string id_;
};

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_environment->started) GTEST_SKIP() << g_environment->server.Problem();
    ASSERT_TRUE(bells_.Ready()) << "the X server offers no XKB bell events";
    Listen(&session_, speaker_);
  }
  static void Listen(SaverSession* session, const DiskAudio& speaker) {
    for (const auto& [name, value] : speaker.Environment()) session->AddEnvironment(name, value);
  }
  void Set(const std::string& name, const std::string& value) { ASSERT_TRUE(session_.Set(name, value)) << name; }
  // Starts the saver full screen; by the time its window shows, the music has
  // started and every beep of the start has been rung.
  std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& arguments = {"/s"}) {
    auto saver = session_.Start(arguments);
    EXPECT_TRUE(saver->Running()) << saver->Err();
    return saver;
  }
  // A tone file made by sox; false when sox could not make it.
  bool MakeTone(const std::string& path, const char* seconds = "2") {
    return RunProgram({"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", path, "synth", seconds, "sine", "440", "gain",
                       "-6"})
               .exitCode == 0;
  }

  SaverSession session_;
  DiskAudio speaker_;
  BellCounter bells_;
};

TEST_F(MusicTest, TheSoundtrackPlaysAtOnceAndMPausesAndResumesIt) {
  auto saver = Start();
  EXPECT_EQ(bells_.Rung(), 0);
  ASSERT_TRUE(speaker_.WaitForSeconds(1.0));
  EXPECT_GT(speaker_.Rms(0.0, 1.0), DiskAudio::kAudible) << "audible within a second of the start";

  SaverSession::Key("m");
  EXPECT_TRUE(speaker_.WaitUntilSilent()) << "M pauses the music";
  EXPECT_TRUE(saver->Running()) << "M does not end the saver";
  SaverSession::Key("m");
  EXPECT_TRUE(speaker_.WaitUntilAudible()) << "M again resumes it";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
  EXPECT_EQ(bells_.Rung(), 0);
}

TEST_F(MusicTest, AMusicFilePlaysInEveryOfferedFormat) {
  for (const char* name : {"tone.wav", "tone.ogg", "tone.mp3", "tone.mp2"}) {
    SCOPED_TRACE(name);
    const std::string song = session_.Home() / name;
    ASSERT_TRUE(MakeTone(song));
    DiskAudio speaker;
    SaverSession session;
    Listen(&session, speaker);
    ASSERT_TRUE(session.Set("MusicType", "2"));
    ASSERT_TRUE(session.Set("MusicFilenameSong", song));
    auto saver = session.Start();
    ASSERT_TRUE(speaker.WaitUntilAudible());
    const double from = speaker.Seconds();
    ASSERT_TRUE(speaker.WaitForSeconds(from + 1.0));
    EXPECT_NEAR(speaker.Frequency(from, from + 1.0), 440.0, 20.0);
    EXPECT_EQ(SaverSession::Quit(*saver), 0);
  }
  EXPECT_EQ(bells_.Rung(), 0);
}

// Music shorter than the test, a song and the soundtrack alike: with
// LoopMusic it starts again, without it silence follows. The recording runs
// many times faster than real time, so that the soundtrack's end comes soon.
TEST_F(MusicTest, LoopMusicDecidesWhetherTheMusicEndsInSilence) {
  const std::string song = session_.Home() / "short.wav";
  ASSERT_TRUE(MakeTone(song, "1.5"));
  const struct {
    const char* what;
    const char* musicType;
    double seconds;  // its length
  } sources[] = {{"a music file", "2", 1.5}, {"the soundtrack", "1", 192.0}};
  for (const auto& source : sources) {
    for (const char* loop : {"1", "0"}) {
      SCOPED_TRACE(std::string(source.what) + ", LoopMusic " + loop);
      DiskAudio speaker;
      speaker.SetBufferDelay(2);
      SaverSession session;
      Listen(&session, speaker);
      ASSERT_TRUE(session.Set("MusicType", source.musicType));
      ASSERT_TRUE(session.Set("MusicFilenameSong", song));
      ASSERT_TRUE(session.Set("LoopMusic", loop));
      auto saver = session.Start();
      double began = 0;
      ASSERT_TRUE(speaker.WaitForFirstSound(&began, 60));
      const double after = began + source.seconds + 1.0;
      ASSERT_TRUE(speaker.WaitForSeconds(after + 1.0, 120));
      EXPECT_EQ(SaverSession::Quit(*saver), 0);
      const double level = speaker.Rms(after, after + 1.0);
      if (loop[0] == '1') {
        EXPECT_GT(level, DiskAudio::kAudible) << "it starts again";
      } else {
        EXPECT_LT(level, DiskAudio::kSilence) << "it played once";
      }
    }
  }
}

// A music file that cannot be played is silence: no beep, no crash.
TEST_F(MusicTest, AnUnplayableMusicFileIsSilence) {
  WriteWholeFile(session_.Home() / "noise.ogg", std::string(100000, '\x33'));
  WriteWholeFile(session_.Home() / "notes.mp3", "not music at all\n");
  mkdir((session_.Home() / "folder.wav").c_str(), 0700);
  for (const char* name : {"missing.ogg", "noise.ogg", "notes.mp3", "folder.wav"}) {
    SCOPED_TRACE(name);
    Set("MusicType", "2");
    Set("MusicFilenameSong", session_.Home() / name);
    auto saver = Start();
    EXPECT_EQ(bells_.Rung(), 0);
    const double now = speaker_.Seconds();
    ASSERT_TRUE(speaker_.WaitForSeconds(now + 1.0));
    EXPECT_LT(speaker_.RecentRms(1.0), DiskAudio::kSilence);
    EXPECT_EQ(SaverSession::Quit(*saver), 0);
  }
}

// What went wrong with the plug-in or the output is told by beeps at the
// start; where nothing is amiss, or nothing was to play, the saver is quiet.
TEST_F(MusicTest, BeepsTellWhatWentWrong) {
  const std::string empty = session_.Home() / "empty";
  mkdir(empty.c_str(), 0700);
  const std::string old = BinPath("../test-plugins/old"), incomplete = BinPath("../test-plugins/incomplete");
  const std::string noOutput = "/nonexistent/folder/speaker.raw";
  const struct Case {
    const char* what;
    std::string appDir;  // "": the session's folder, which holds the plug-in
    const char* musicType;
    std::string diskFile;  // "": the test's recording
    int bells;
    bool opensOutput;
  } cases[] = {
      {"no plug-in, no music", empty, "0", "", 0, false},
      {"no plug-in, the soundtrack", empty, "1", "", 1, false},
      {"no plug-in, no song named", empty, "2", "", 0, false},
      {"plug-in of another version", old, "0", "", 1, false},
      {"plug-in lacking an operation", incomplete, "0", "", 0, false},
      {"no sound output, no music", "", "0", noOutput, 1, false},
      {"no sound output, the soundtrack", "", "1", noOutput, 2, false},
      {"a music type no dialog offers", "", "7", "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskAudio speaker;
    SaverSession session;
    Listen(&session, speaker);
    if (!c.diskFile.empty()) session.AddEnvironment("SDL_DISKAUDIOFILE", c.diskFile);
    if (!c.appDir.empty()) {
      ASSERT_TRUE(session.Set("AppDir", c.appDir));
    }
    ASSERT_TRUE(session.Set("MusicType", c.musicType));
    ASSERT_TRUE(session.Set("MusicFilenameSong", ""));
    auto saver = session.Start();
    ASSERT_TRUE(saver->Running()) << saver->Err();
    EXPECT_EQ(bells_.Rung(), c.bells);
    if (c.opensOutput) {
      ASSERT_TRUE(speaker.WaitForSeconds(1.0));
      EXPECT_LT(speaker.Rms(0.0, 1.0), DiskAudio::kSilence);
    }
    EXPECT_EQ(SaverSession::Quit(*saver), 0);
    EXPECT_EQ(speaker.Seconds() > 0, c.opensOutput);
  }
}

// xscreensaver starts a saver per monitor; only the first to start plays. The
// other takes over once the first has gone: xscreensaver's cycle and a restart
// start the next saver while the last one is still shutting down.
TEST_F(MusicTest, OnlyOneOfTwoSaversPlaysAndTheOtherTakesOverWhenItEnds) {
  HostWindow leftMonitor, rightMonitor;
  ASSERT_FALSE(leftMonitor.Id().empty());
  ASSERT_FALSE(rightMonitor.Id().empty());
  DiskAudio second;
  SaverSession other;
  Listen(&other, second);

  auto first = session_.Start({"--window-id", leftMonitor.Id()});
  ASSERT_TRUE(speaker_.WaitUntilAudible());
  auto late = other.Start({"--window-id", rightMonitor.Id()});
  const double now = speaker_.Seconds();
  ASSERT_TRUE(speaker_.WaitForSeconds(now + 2.0));
  EXPECT_TRUE(late->Running()) << late->Err();
  EXPECT_EQ(second.Seconds(), 0.0) << "the second saver opened no sound output";

  kill(first->Pid(), SIGTERM);
  int code = -1;
  ASSERT_TRUE(first->WaitForExit(30, &code));
  EXPECT_EQ(code, 0) << first->Err();
  EXPECT_TRUE(second.WaitUntilAudible()) << "the second saver plays once the first has gone";
  EXPECT_TRUE(late->Running()) << late->Err();
  EXPECT_EQ(bells_.Rung(), 0);
}

// The settings dialog's preview plays nothing, and leaves the music to the saver.
TEST_F(MusicTest, APreviewPlaysNothing) {
  HostWindow dialog;
  ASSERT_FALSE(dialog.Id().empty());
  DiskAudio previewSpeaker;
  SaverSession preview;
  Listen(&preview, previewSpeaker);
  RunningProgram previewSaver({BinPath("skyloom"), "/p", dialog.Id()}, preview.Environment());
  ASSERT_TRUE(previewSpeaker.WaitForSeconds(1.5)) << "the preview opens the output";
  EXPECT_LT(previewSpeaker.Rms(0.5, 1.5), DiskAudio::kSilence);

  auto saver = Start();
  EXPECT_TRUE(speaker_.WaitUntilAudible()) << "the preview holds no music lock";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

// Unplugged, the music pauses with the scene; plugged in again, it goes on.
TEST_F(MusicTest, BatteryPowerPausesTheMusic) {
  const std::string power = session_.Home() / "power";
  for (const char* folder : {"", "/AC", "/BAT0"}) mkdir((power + folder).c_str(), 0700);
  // Written aside and renamed, so that the saver never reads half a file.
  const auto put = [&](const std::string& name, const std::string& text) {
    WriteWholeFile(power + name + ".new", text + "\n");
    rename((power + name + ".new").c_str(), (power + name).c_str());
  };
  put("/AC/type", "Mains");
  put("/BAT0/type", "Battery");
  put("/BAT0/capacity", "80");
  const auto plug = [&](bool in) {
    put("/AC/online", in ? "1" : "0");
    put("/BAT0/status", in ? "Charging" : "Discharging");
  };
  plug(true);
  session_.AddEnvironment("SKYLOOM_POWER_SUPPLY_DIR", power);
  Set("BatteryPowerHandling", "1");
  auto saver = Start();
  ASSERT_TRUE(speaker_.WaitUntilAudible());
  plug(false);
  EXPECT_TRUE(speaker_.WaitUntilSilent());
  plug(true);
  EXPECT_TRUE(speaker_.WaitUntilAudible());
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

// A desktop of the test's own, in which a small recording program is the
// player for playlists: it notes its process id and arguments, then waits.
class PlaylistTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    if (IsSkipped()) return;
    const std::string home = session_.Home().Path();
    for (const char* folder : {"/data", "/data/applications", "/sysdata", "/sysconfig"}) mkdir((home + folder).c_str(), 0700);
    ASSERT_EQ(symlink("/usr/share/mime", (home + "/sysdata/mime").c_str()), 0);
    WritePlayer("exec sleep 600");
    WriteWholeFile(home + "/data/applications/skyloom-test-player.desktop",
                   "[Desktop Entry]\nType=Application\nName=Player\nExec=" + Player() +
                       " %f\nMimeType=audio/x-mpegurl;\nNoDisplay=true\n");
    WriteWholeFile(home + "/config/mimeapps.list", "[Default Applications]\naudio/x-mpegurl=skyloom-test-player.desktop\n");
    session_.AddEnvironment("XDG_DATA_HOME", home + "/data");
    session_.AddEnvironment("XDG_DATA_DIRS", home + "/sysdata");
    session_.AddEnvironment("XDG_CONFIG_DIRS", home + "/sysconfig");
    session_.AddEnvironment("XDG_CURRENT_DESKTOP", "");
    session_.AddEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
    session_.AddEnvironment("GIO_USE_VFS", "local");
    playlist_ = home + "/my evening; list.m3u";
    WriteWholeFile(playlist_, "#EXTM3U\n" + home + "/tone.ogg\n");
    Set("MusicType", "3");
    Set("MusicFilenamePlaylist", playlist_);
  }
  std::string Marker() const { return session_.Home() / "player.out"; }
  std::string Player() const { return session_.Home() / "player.sh"; }
  // The player notes its process id and arguments, then runs `then`.
  void WritePlayer(const std::string& then) {
    WriteWholeFile(Player(), "#!/bin/sh\nprintf '%s\\n' \"$$\" \"$@\" > '" + Marker() + ".tmp' && mv '" + Marker() +
                                 ".tmp' '" + Marker() + "'\n" + then + "\n");
    chmod(Player().c_str(), 0700);
  }
  // The player's process id once it has noted its arguments, else 0.
  int WaitForPlayer(std::vector<std::string>* arguments) {
    if (!WaitUntil([&] { return access(Marker().c_str(), F_OK) == 0; }, 30)) return 0;
    std::istringstream lines(ReadWholeFile(Marker()));
    std::string line;
    std::getline(lines, line);
    const int pid = std::atoi(line.c_str());
    while (std::getline(lines, line)) arguments->push_back(line);
    unlink(Marker().c_str());
    return pid;
  }

  std::string playlist_;
};

TEST_F(PlaylistTest, ThePlayerGetsThePlaylistAndEndsWithTheSaverHoweverItEnds) {
  for (const char* ending : {"Esc", "SIGTERM", "SIGKILL"}) {
    SCOPED_TRACE(ending);
    auto saver = Start();
    std::vector<std::string> arguments;
    const int player = WaitForPlayer(&arguments);
    ASSERT_GT(player, 0) << "the player did not start";
    EXPECT_EQ(arguments, std::vector<std::string>{playlist_}) << "the playlist as the one argument";
    if (ending[0] == 'E') {
      SaverSession::Key("m");
      SaverSession::Key("m");
      EXPECT_EQ(SaverSession::Quit(*saver), 0);
    } else {
      kill(saver->Pid(), ending[3] == 'T' ? SIGTERM : SIGKILL);
      int code = 0;
      ASSERT_TRUE(saver->WaitForExit(30, &code));
    }
    EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(player); }, 30)) << "the player outlived the saver";
  }
  EXPECT_EQ(bells_.Rung(), 0);
}

// Players show a window of their own and take the focus once they are up,
// which takes them a moment; this one waits for the saver's window. The saver
// stays on top of the player's window, and runs on.
TEST_F(PlaylistTest, ThePlayersWindowStaysBeneathTheSaver) {
  const std::string shown = session_.Home() / "player.window";
  WritePlayer("for i in $(seq 600); do\n"
              "  /usr/bin/xdotool search --onlyvisible --class WindowsScreenSaverClass >/dev/null && break\n"
              "  sleep 0.05\n"
              "done\n"
              "exec '" + BinPath("x_test_player") + "' '" + shown + "'");
  auto saver = Start();
  std::vector<std::string> arguments;
  ASSERT_GT(WaitForPlayer(&arguments), 0) << "the player did not start";
  ASSERT_TRUE(WaitUntil([&] { return access(shown.c_str(), F_OK) == 0; }, 30)) << "the player showed no window";
  const std::string saverWindow =
      Trim(RunProgram({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "WindowsScreenSaverClass"}).out);
  ASSERT_FALSE(saverWindow.empty());
  EXPECT_TRUE(WaitUntil([&] { return TopWindow() == saverWindow; }, 30))
      << "the player's window " << Trim(ReadWholeFile(shown)) << " covers the saver's " << saverWindow;
  // The screenshot's S is handled after the change of focus.
  EXPECT_NE(session_.Screenshot(), "") << saver->Err();
  EXPECT_TRUE(saver->Running()) << "the player's focus ended the saver";
  EXPECT_EQ(SaverSession::Quit(*saver), 0);
}

}  // namespace
