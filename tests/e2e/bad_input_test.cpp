// Damaged and hostile input met by the real saver: settings files mangled in
// every way, folders and files it cannot use, a damaged resource library and a
// very long AppDir. Each run must say what went wrong or carry on with sound
// defaults, keep answering its keys, end cleanly on Esc and leave every file
// the user had as it was. The tests have an X server of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/saver_session.h"

namespace {

// Both paths lie below the session's own home folder, so each case damages only the settings of
// the session it was given.
std::string SettingsFolder(const SaverSession& s) { return s.Home() / "config/Lumenfold/Skyloom"; }
std::string SettingsFile(const SaverSession& s) { return SettingsFolder(s) + "/settings.reg"; }

// Every setting the saver knows, with its type, as skyloom-lab lists them.
std::vector<std::pair<std::string, std::string>> SettingTypes(const SaverSession& s) {
  std::vector<std::pair<std::string, std::string>> all;
  // Runs skyloom-lab with the session's environment, so the listing comes from this session's
  // settings file; each line reads name, tab, type, tab, value.
  const std::string out = RunProgram({BinPath("skyloom-lab"), "settings"}, s.Environment()).out;
  std::size_t at = 0;
  while (at < out.size()) {
    // With no newline left, end is npos: substr takes the rest of the text and at jumps to the
    // end, which ends the loop.
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    const std::size_t tab = line.find('\t');
    // Lines without a tab carry no type and are skipped.
    if (tab == std::string::npos) continue;
    const std::size_t tab2 = line.find('\t', tab + 1);
    // When there is no second tab, tab2 - tab - 1 wraps to a huge count and substr stops at the
    // end of the line, so "Seed\tint" still yields ("Seed", "int").
    all.emplace_back(line.substr(0, tab), line.substr(tab + 1, tab2 - tab - 1));
  }
  return all;
}

// Each case that writes its own settings file puts this header first; the mode-000 case uses its
// length to find where the first value must begin.
const char kHeader[] = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumenfold\\Skyloom]\n";

// One kind of damage; nothingLost may be null, and the loop then checks nothing after the saver
// ends.
struct Case {
  const char* name;
  // Damages the session before the saver starts.
  std::function<void(SaverSession&)> damage;
  // Text its standard error holds, or "" for none asked.
  std::string message;
  // Checked once the saver has ended: nothing the user had is lost.
  std::function<void(SaverSession&)> nothingLost;
};

class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Start()) GTEST_SKIP() << server_.Problem();
  }
  PrivateXServer server_;
};

TEST_F(BadInputTest, EachIsAClearMessageOrASoundDefaultAndLosesNothing) {
  // The bytes include NULs, so the string is built from sizeof minus the terminator rather than
  // from strlen, keeping every byte for the comparison with the .corrupt copy.
  const char garbledBytes[] = "\x7f" "ELF\x02\x01\x01\0\0\0 not settings \xff\xfe\n[[[=\"\n";
  const std::string garbled(garbledBytes, sizeof garbledBytes - 1);
  const std::string longLine = "\"Note\"=\"" + std::string(100000, 'n') + "\"";
  const std::string truncated = std::string(kHeader) + "\"Seed\"=dword:0000002a\n\"AppDir\"=\"/tmp/unfinish";
  // Filled in by a damage lambda and captured by reference, since it depends on the session's list
  // of settings.
  std::string wrongTypes;
  // An AppDir of 2000 characters, in folders of 200 characters each, holding
  // the resource library.
  std::string longAppDir;

  // The lambdas capture the strings above by reference, so values built in a damage step are still
  // there for its check.
  const Case cases[] = {
      {"a garbled settings file is kept aside and settings start anew",
       [&](SaverSession& s) { WriteWholeFile(SettingsFile(s), garbled); }, "settings.reg.corrupt",
       [&](SaverSession& s) { EXPECT_EQ(ReadWholeFile(SettingsFile(s) + ".corrupt"), garbled); }},
      {"every value of the wrong type reads as its default",
       [&](SaverSession& s) {
         // Note is written first as a value the saver does not use; each known setting then gets
         // the other type: a dword where a string belongs, "seven" everywhere else.
         wrongTypes = std::string(kHeader) + "\"Note\"=\"the user's own\"\n";
         for (const auto& [name, type] : SettingTypes(s)) {
           wrongTypes += "\"" + name + "\"=" + (type == "string" ? "dword:00000007" : "\"seven\"") + "\n";
         }
         WriteWholeFile(SettingsFile(s), wrongTypes);
       },
       "",
       [&](SaverSession& s) {
         struct stat st;
         // stat fails when no .corrupt copy exists, which is what passes here.
         EXPECT_NE(stat((SettingsFile(s) + ".corrupt").c_str(), &st), 0) << "a readable file is no corrupt one";
         // Values the saver uses come back with their defaults; others stay.
         const std::string now = ReadWholeFile(SettingsFile(s));
         EXPECT_NE(now.find("\"FovX\"=dword:00000032"), std::string::npos) << now;
         EXPECT_NE(now.find("\"Note\"=\"the user's own\""), std::string::npos) << now;
       }},
      {"a truncated settings file", [&](SaverSession& s) { WriteWholeFile(SettingsFile(s), truncated); }, "",
       [&](SaverSession& s) {
         const std::string now = ReadWholeFile(SettingsFile(s));
         const std::string aside = ReadWholeFile(SettingsFile(s) + ".corrupt");
         // Either outcome passes: the partial AppDir was kept in the file, or the whole file was
         // set aside unchanged.
         EXPECT_TRUE(now.find("/tmp/unfinish") != std::string::npos || aside == truncated) << now;
       }},
      {"a line of 100,000 characters survives the saver's writes",
       [&](SaverSession& s) { WriteWholeFile(SettingsFile(s), kHeader + longLine + "\n\"Seed\"=dword:0000002a\n"); },
       "", [&](SaverSession& s) { EXPECT_NE(ReadWholeFile(SettingsFile(s)).find(longLine), std::string::npos); }},
      {"an unreadable settings file (mode 000) is left alone",
       [&](SaverSession& s) {
         WriteWholeFile(SettingsFile(s), std::string(kHeader) + "\"Seed\"=dword:0000002a\n");
         // Mode 0 makes the file unreadable to the saver; the check below restores 0600 before
         // reading it back.
         chmod(SettingsFile(s).c_str(), 0);
       },
       "",
       [&](SaverSession& s) {
         chmod(SettingsFile(s).c_str(), 0600);
         // The header can only be followed at once by Seed if the file's beginning was left
         // untouched.
         EXPECT_EQ(ReadWholeFile(SettingsFile(s)).find("\"Seed\"=dword:0000002a"), std::string(kHeader).size());
       }},
      {"a folder in the settings file's place is left alone",
       [&](SaverSession& s) {
         // Any settings file already there is removed so that mkdir can take its name; a failed
         // ASSERT ends only this lambda, and the loop then stops the test.
         unlink(SettingsFile(s).c_str());
         ASSERT_EQ(mkdir(SettingsFile(s).c_str(), 0700), 0);
         WriteWholeFile(SettingsFile(s) + "/keep", "mine");
       },
       "", [&](SaverSession& s) { EXPECT_EQ(ReadWholeFile(SettingsFile(s) + "/keep"), "mine"); }},
      {"a named pipe in the settings file's place is not waited on",
       [&](SaverSession& s) {
         unlink(SettingsFile(s).c_str());
         ASSERT_EQ(mkfifo(SettingsFile(s).c_str(), 0600), 0);
       },
       "",
       [&](SaverSession& s) {
         struct stat st;
         // lstat looks at the entry itself rather than following it; it must still be a FIFO
         // afterwards.
         EXPECT_TRUE(lstat(SettingsFile(s).c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
       }},
      {"a file in the settings folder's place runs on defaults",
       [&](SaverSession& s) {
         // The folder is removed with everything in it, so that a plain file can take its name.
         RunProgram({"/bin/rm", "-rf", SettingsFolder(s)});
         WriteWholeFile(SettingsFolder(s), "mine");
       },
       "cannot be written", [&](SaverSession& s) { EXPECT_EQ(ReadWholeFile(SettingsFolder(s)), "mine"); }},
      {"a resource library with a damaged picture",
       [&](SaverSession& s) {
         mkdir((s.Home() / "damaged").c_str(), 0700);
         // AppDir points at a copy of the resource library whose picture is damaged; a null check
         // follows, since no user file is at stake.
         symlink(BinPath("../test-plugins/damaged-resources/skyloom.so").c_str(), (s.Home() / "damaged/skyloom.so").c_str());
         s.Set("AppDir", s.Home() / "damaged");
       },
       "", nullptr},
      {"an unreadable music file is silence",
       [&](SaverSession& s) {
         WriteWholeFile(s.Home() / "song.ogg", "OggS but no music at all");
         chmod((s.Home() / "song.ogg").c_str(), 0);
         s.Set("MusicType", "2");
         s.Set("MusicFilenameSong", s.Home() / "song.ogg");
       },
       "",
       [&](SaverSession& s) {
         chmod((s.Home() / "song.ogg").c_str(), 0600);
         EXPECT_EQ(ReadWholeFile(s.Home() / "song.ogg"), "OggS but no music at all");
       }},
      {"an AppDir of 2000 characters is refused and the default serves",
       [&](SaverSession& s) {
         longAppDir = s.Home().Path();
         while (longAppDir.size() < 2000) {
           // Each step adds a slash and at most 199 characters, and the last step fills the path
           // to exactly 2000: at 1990 it adds "/" and 9 characters.
           longAppDir += "/" + std::string(std::min<std::size_t>(199, 2000 - longAppDir.size() - 1), 'd');
           // mkdir makes one level at a time, so each folder is made right after its parent.
           ASSERT_EQ(mkdir(longAppDir.c_str(), 0700), 0) << longAppDir.size();
         }
         ASSERT_EQ(symlink(BinPath("skyloom.so").c_str(), (longAppDir + "/skyloom.so").c_str()), 0);
         // Set refuses the value, so the line below writes it into the file directly.
         EXPECT_FALSE(s.Set("AppDir", longAppDir)) << "the longest text a setting holds is 499 characters";
         WriteWholeFile(SettingsFile(s), std::string(kHeader) + "\"Seed\"=dword:0000002a\n\"AppDir\"=\"" + longAppDir + "\"\n");
       },
       "",
       [&](SaverSession& s) {
         // The screenshot must fall back to the default folder and never land in the refused
         // AppDir.
         EXPECT_EQ(access((s.Home() / "Pictures/Skyloom/screenshot_000.bmp").c_str(), F_OK), 0);
         EXPECT_NE(access((longAppDir + "/screenshot_000.bmp").c_str(), F_OK), 0);
       }},
      {"a screenshot folder that cannot be made",
       [&](SaverSession& s) {
         s.Set("AppDir", "");
         // A plain file named Pictures stops the screenshot folder from being made.
         WriteWholeFile(s.Home() / "Pictures", "mine");
       },
       "could not save the screenshot",
       [&](SaverSession& s) { EXPECT_EQ(ReadWholeFile(s.Home() / "Pictures"), "mine"); }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh session, so damage never carries over into the next case.
    SaverSession session;
    c.damage(session);
    // An ASSERT that fails inside a damage lambda returns only from that lambda; this check ends
    // the whole test there.
    if (::testing::Test::HasFatalFailure()) return;
    auto saver = session.Start();
    ASSERT_TRUE(saver->Running()) << saver->Err();
    // S is answered, with a picture wherever the screenshots go or with a
    // message, and the saver goes on.
    SaverSession::Key("s");
    // Either a message in stderr or a screenshot_000.bmp anywhere under the home folder counts as
    // an answer, within 60 seconds.
    EXPECT_TRUE(WaitUntil(
        [&] {
          return saver->Err().find("could not save the screenshot") != std::string::npos ||
                 !RunProgram({"/usr/bin/find", session.Home().Path(), "-name", "screenshot_000.bmp"}).out.empty();
        },
        60))
        << saver->Err();
    // The saver must still end with exit code 0 after its damaged start.
    EXPECT_EQ(SaverSession::Quit(*saver), 0) << saver->Err();
    // An empty message means this case asks for no text on stderr.
    if (!c.message.empty()) {
      EXPECT_NE(saver->Err().find(c.message), std::string::npos) << saver->Err();
    }
    if (c.nothingLost) c.nothingLost(session);
  }
}

}  // namespace
