// The configuration dialog under a private Xvfb, used as a user would through
// the accessibility tree: a driver (tests/e2e/config_dialog_driver.py, run by
// Debian's Python with its AT-SPI bindings, in a private D-Bus session) finds
// the page tabs and controls by name, uses them and watches the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"

namespace {

const char* const kIntroduction = "   Introduction   ";
const char* const kMusic = "   Music   ";
const char* const kStandard = "   Standard Controls   ";
const char* const kCustom = "   Custom Controls   ";

class ConfigDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.Start()) << x_.Problem();
    for (const char* folder : {"home", "config", "runtime", "cache", "data", "state"})
      ASSERT_EQ(RunProgram({"/bin/mkdir", "-p", "-m", "700", home_ / folder}).exitCode, 0);
    env_ = {{"HOME", home_ / "home"},        {"XDG_CONFIG_HOME", home_ / "config"},
            {"XDG_RUNTIME_DIR", home_ / "runtime"}, {"XDG_CACHE_HOME", home_ / "cache"},
            {"XDG_DATA_HOME", home_ / "data"}, {"XDG_STATE_HOME", home_ / "state"},
            {"DISPLAY", x_.DisplayName()}};
  }

  ProgramResult Lab(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {}) {
    std::vector<std::string> argv = {BinPath("skyloom-lab")};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> env = env_;
    for (const auto& [name, value] : extra) env[name] = value;
    return RunProgram(argv, env);
  }

  // Runs the driver's steps against `skyloom`; the run's transcript is the
  // failure message.
  void Drive(const std::vector<std::string>& steps, std::map<std::string, std::string> extra = {}) {
    std::vector<std::string> argv = {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3",
                                     std::string(std::getenv("SKYLOOM_SOURCE")) + "/tests/e2e/config_dialog_driver.py",
                                     BinPath("skyloom")};
    argv.insert(argv.end(), steps.begin(), steps.end());
    std::map<std::string, std::string> env = env_;
    for (const auto& [name, value] : extra) env[name] = value;
    ProgramResult r = RunProgram(argv, env);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  }

  std::string Setting(const std::string& name, std::map<std::string, std::string> extra = {}) {
    ProgramResult r = Lab({"settings"}, extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::size_t at = r.out.find(name + "\t");
    if (at == std::string::npos || (at > 0 && r.out[at - 1] != '\n')) return "(missing)";
    return r.out.substr(at, r.out.find('\n', at) - at);
  }

  PrivateXServer x_;
  TempFolder home_;
  std::map<std::string, std::string> env_;
};

// One sitting, as a user might go through the dialog: the sheet opens on the
// page stored, with its four tabs and only OK and Help; every control writes
// through at once; a second request meanwhile opens nothing; OK stores the
// typed music file.
TEST_F(ConfigDialogTest, EveryControlWritesThroughAndOkStoresTheTypedFile) {
  ASSERT_EQ(Lab({"set", "CurrentConfigureSheet", "2"}).exitCode, 0);
  ASSERT_EQ(Lab({"set", "ShowTime", "0"}).exitCode, 0);
  const std::string song = home_ / "Lieder für Dich.ogg";
  Drive({
      "start",
      std::string("tabs:") + kIntroduction + "|" + kMusic + "|" + kStandard + "|" + kCustom,
      std::string("selected:") + kStandard,
      "buttons:OK|Help",
      "click:check box:Show the time",
      "setting:ShowTime=dword:00000001",
      "second",
      std::string("tab:") + kCustom,
      "setting:CurrentConfigureSheet=dword:00000003",
      "slider:Crossfade duration=1000",
      "setting:CrossfadeTimeFactor=dword:3f800000",
      "slider:Crossfade duration=0",
      "setting:CrossfadeTimeFactor=dword:00000000",
      "click:radio button:Only when I press the spacebar",
      "setting:SceneIntervalEnum=dword:00000003",
      "click:check box:Comets",
      "setting:ShowComets=dword:00000000",
      // Restore Defaults resets this page and the Custom Controls page.
      std::string("tab:") + kStandard,
      "click:push button:Restore Defaults",
      "setting:ShowTime=dword:00000000",
      "checked:check box:Show the time=0",
      "setting:CrossfadeTimeFactor=dword:3f19999a",
      "setting:SceneIntervalEnum=dword:00000000",
      "setting:ShowComets=dword:00000001",
      std::string("tab:") + kCustom,
      "checked:radio button:Every 20 seconds=1",
      "checked:check box:Comets=1",
      "value:Crossfade duration=600",
      std::string("tab:") + kMusic,
      "click:radio button:A music file (MP3, Ogg Vorbis or WAV):",
      "setting:MusicType=dword:00000002",
      "type:Music file=" + song,
      "ok",
  });
  EXPECT_EQ(Setting("MusicFilenameSong"), "MusicFilenameSong\tstring\t" + song);
  EXPECT_EQ(Setting("CurrentConfigureSheet"), "CurrentConfigureSheet\tint\t1");
  EXPECT_EQ(Setting("UCC"), "UCC\tint\t2");  // the refused second request counts too
}

// A file name too long for its setting: OK and another page refuse it with a
// message, keeping the user on the page to mend it. Escape and the close box
// let the user leave all the same; the name that does not fit is dropped, a
// name beside it that fits is stored.
TEST_F(ConfigDialogTest, TooLongFileNamesAreRefusedByOkAndPagesButNotByClosing) {
  ASSERT_EQ(Lab({"set", "CurrentConfigureSheet", "1"}).exitCode, 0);
  ASSERT_EQ(Lab({"set", "MusicFilenameSong", "/music/old.ogg"}).exitCode, 0);
  ASSERT_EQ(Lab({"set", "MusicFilenamePlaylist", "/music/old.m3u"}).exitCode, 0);
  const std::string tooLong = "/music/" + std::string(490, 'a') + ".ogg";  // 501 bytes, the setting keeps 499
  const std::string song = home_ / "Song.ogg";
  const std::string playlist = home_ / "List.m3u";
  Drive({"start", std::string("selected:") + kMusic, "type:Music file=" + tooLong, "type:Playlist=" + playlist,
         "click:push button:OK", "message:too long", std::string("selected:") + kMusic,
         std::string("clicktab:") + kStandard, "message:too long", std::string("selected:") + kMusic, "escape"});
  EXPECT_EQ(Setting("MusicFilenameSong"), "MusicFilenameSong\tstring\t/music/old.ogg");
  EXPECT_EQ(Setting("MusicFilenamePlaylist"), "MusicFilenamePlaylist\tstring\t" + playlist);
  Drive({"start", "type:Music file=" + song, "type:Playlist=" + tooLong, "closebox"});
  EXPECT_EQ(Setting("MusicFilenameSong"), "MusicFilenameSong\tstring\t" + song);
  EXPECT_EQ(Setting("MusicFilenamePlaylist"), "MusicFilenamePlaylist\tstring\t" + playlist);
}

// GTK switches the dialog to the user's locale; with a comma as the decimal
// mark there, what the dialog writes still reads back the same, in any locale.
// Opened for another program's window, the sheet stays above it.
TEST_F(ConfigDialogTest, SettingsReadBackTheSameUnderACommaDecimalLocale) {
  TempFolder locales;
  ProgramResult made = RunProgram({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", locales / "de_DE.UTF-8"});
  if (made.exitCode != 0) GTEST_SKIP() << "no locale sources: " << made.err;
  const std::map<std::string, std::string> german = {
      {"LOCPATH", locales.Path()}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "de_DE.UTF-8"}};
  ASSERT_EQ(Lab({"set", "CurrentConfigureSheet", "3"}).exitCode, 0);
  ASSERT_EQ(Lab({"set", "SceneIntervalS", "12.5"}).exitCode, 0);
  // Asked for by a window of a settings program ("/c:ID"), the sheet stays above it.
  RunningProgram owner({BinPath("x_test_window"), "200", "100"}, {{"DISPLAY", x_.DisplayName()}});
  ASSERT_TRUE(WaitUntil([&] { return owner.Out().find('\n') != std::string::npos; }, 30));
  const std::string ownerId = owner.Out().substr(0, owner.Out().find('\n'));
  const std::string song = home_ / "Musik/Sommer.ogg";
  Drive({"start:/c:" + ownerId, "owner:" + ownerId, std::string("selected:") + kCustom, "slider:Crossfade duration=1000",
         "setting:CrossfadeTimeFactor=dword:3f800000", "slider:Crossfade duration=0",
         "setting:CrossfadeTimeFactor=dword:00000000", "slider:Crossfade duration=250",
         "setting:CrossfadeTimeFactor=dword:3e800000", std::string("tab:") + kMusic, "type:Music file=" + song, "ok"},
        german);
  const ProgramResult inC = Lab({"settings"});
  const ProgramResult inGerman = Lab({"settings"}, german);
  EXPECT_EQ(inC.out, inGerman.out);
  EXPECT_EQ(Setting("CrossfadeTimeFactor"), "CrossfadeTimeFactor\tfloat\t0.25");
  EXPECT_EQ(Setting("SceneIntervalS"), "SceneIntervalS\tdouble\t12.5000000000000000");
  EXPECT_EQ(Setting("MusicFilenameSong"), "MusicFilenameSong\tstring\t" + song);
}

}  // namespace
