// skyloom-lab settings / set, run as a user runs them, against a private
// settings folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/run_program.h"

namespace {

// Each test gets a fresh, empty private config folder, so every run of the lab starts with no
// settings file unless the test writes one.
class SettingsLabTest : public ::testing::Test {
 protected:
  // Runs skyloom-lab with the given arguments, with XDG_CONFIG_HOME pointing at the private folder
  // so it never touches the user's real settings.
  ProgramResult Lab(std::vector<std::string> args) {
    args.insert(args.begin(), BinPath("skyloom-lab"));
    return RunProgram(args, {{"XDG_CONFIG_HOME", config_.Path()}});
  }
  std::string SettingsFile() const { return config_ / "Lumenfold/Skyloom/settings.reg"; }
  // Expected outputs are read from the source tree named by the SKYLOOM_SOURCE environment
  // variable.
  std::string Fixture(const std::string& name) {
    return ReadWholeFile(std::string(std::getenv("SKYLOOM_SOURCE")) + "/tests/e2e/fixtures/" + name);
  }
  TempFolder config_;
};

TEST_F(SettingsLabTest, FirstStartStoresTheWholeCatalogueInOrder) {
  ProgramResult r = Lab({"settings"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A first start must produce no warnings at all, and both the file and the printed listing must
  // match the fixtures byte for byte.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadWholeFile(SettingsFile()), Fixture("first_start.reg"));
  EXPECT_EQ(r.out, Fixture("first_start.txt"));
  // A second start reads everything back and changes nothing.
  ASSERT_EQ(Lab({"settings"}).out, r.out);
  EXPECT_EQ(ReadWholeFile(SettingsFile()), Fixture("first_start.reg"));
}

TEST_F(SettingsLabTest, SetWritesThroughEachType) {
  struct Case {
    const char* name;
    const char* value;
    // Worked encodings: -7 is stored as the two's-complement dword fffffff9; 0.25 as its float
    // bits 3e800000; the double as a quoted string with sixteen decimals; the int64 as eight
    // little-endian bytes (34,12,00,80,ff,ff,ff,ff) and printed in unsigned decimal.
    const char* shown;   // as `settings` prints it
    // In the file the string's quotes and backslash are escaped, while `settings` prints the
    // quotes raw and only doubles the backslash.
    const char* stored;  // the line in the file
  } cases[] = {
      {"ShowStars", "0", "ShowStars\tbool\t0", "\"ShowStars\"=dword:00000000"},
      {"FovX", "-7", "FovX\tint\t-7", "\"FovX\"=dword:fffffff9"},
      {"CrossfadeTimeFactor", "0.25", "CrossfadeTimeFactor\tfloat\t0.25", "\"CrossfadeTimeFactor\"=dword:3e800000"},
      {"SceneIntervalS", "12.5", "SceneIntervalS\tdouble\t12.5000000000000000",
       "\"SceneIntervalS\"=\"12.5000000000000000\""},
      {"AppDir", "/opt/sky \"loom\"\\x", "AppDir\tstring\t/opt/sky \"loom\"\\\\x", "\"AppDir\"=\"/opt/sky \\\"loom\\\"\\\\x\""},
      {"ExceptionAddress", "0xFFFFFFFF80001234", "ExceptionAddress\tint64\t18446744071562072628",
       "\"ExceptionAddress\"=hex(b):34,12,00,80,ff,ff,ff,ff"},
  };
  for (const Case& c : cases) {
    ProgramResult r = Lab({"set", c.name, c.value});
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    // The appended newline makes the match end at the line's end, so a longer stored value would
    // not pass.
    EXPECT_NE(ReadWholeFile(SettingsFile()).find(std::string(c.stored) + "\n"), std::string::npos) << c.name;
    EXPECT_NE(Lab({"settings"}).out.find(std::string(c.shown) + "\n"), std::string::npos) << c.name;
  }
}

TEST_F(SettingsLabTest, BadNamesAndValuesWriteNothing) {
  // This first run creates the file, giving a baseline that every rejected command must leave
  // byte-identical.
  ASSERT_EQ(Lab({"settings"}).exitCode, 0);
  const std::string before = ReadWholeFile(SettingsFile());
  // Covers unknown and wrongly cased names, out-of-range bool and int values (256, 2^32), empty
  // and non-numeric text, nan, an overflowing double, a negative int64, an overlong string, a
  // missing value and an unknown command.
  const std::vector<std::vector<std::string>> bad = {
      {"set", "NoSuchSetting", "1"}, {"set", "showstars", "1"},       {"set", "ShowStars", "yes"},
      {"set", "ShowStars", "256"},   {"set", "FovX", "12abc"},        {"set", "FovX", "4294967296"},
      {"set", "FovX", ""},           {"set", "CrossfadeTimeFactor", "nan"}, {"set", "SceneIntervalS", "1e999"},
      {"set", "ExceptionAddress", "-1"}, {"set", "AppDir", std::string(500, 'p')}, {"set", "FovX"},
      {"frobnicate"},
  };
  for (const auto& args : bad) {
    ProgramResult r = Lab(args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    // Each rejection reports exactly one line on stderr.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(ReadWholeFile(SettingsFile()), before);
  }
}

TEST_F(SettingsLabTest, AnUnwritableFolderMeansDefaultsAndOneWarning) {
  // A regular file where the vendor folder belongs blocks creating the settings folder.
  WriteWholeFile(config_ / "Lumenfold", "a file where the folder should be");
  ProgramResult r = Lab({"set", "FovX", "70"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("running on default settings"), std::string::npos) << r.err;
  r = Lab({"settings"});
  // The value 70 from the set above is not kept: a later run still shows the first-start listing.
  EXPECT_EQ(r.out, Fixture("first_start.txt"));
}

TEST_F(SettingsLabTest, AGarbledFileIsKeptAsideAndReplacedByDefaults) {
  ASSERT_EQ(mkdir((config_ / "Lumenfold").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((config_ / "Lumenfold/Skyloom").c_str(), 0700), 0);
  const std::string garbled = "<?xml version=\"1.0\"?>\n<settings><FovX>70</FovX></settings>\n";
  WriteWholeFile(SettingsFile(), garbled);
  ProgramResult r = Lab({"settings"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("settings.reg.corrupt"), std::string::npos) << r.err;
  // The garbled file is moved aside unchanged, and a fresh default file takes its place.
  EXPECT_EQ(ReadWholeFile(SettingsFile() + ".corrupt"), garbled);
  EXPECT_EQ(ReadWholeFile(SettingsFile()), Fixture("first_start.reg"));
}

TEST_F(SettingsLabTest, TypeMismatchesAreRepairedAtStart) {
  ASSERT_EQ(mkdir((config_ / "Lumenfold").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((config_ / "Lumenfold/Skyloom").c_str(), 0700), 0);
  WriteWholeFile(SettingsFile(),
                 "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumenfold\\Skyloom]\n"
                 "\"ShowStars\"=\"0\"\n\"AppDir\"=dword:0000002a\n\"SceneIntervalEnum\"=dword:00000007\n");
  ProgramResult r = Lab({"settings"});
  ASSERT_EQ(r.exitCode, 0);
  // A string where a bool belongs is replaced, showing 1 rather than the string's 0, and is
  // rewritten as a dword.
  EXPECT_NE(r.out.find("ShowStars\tbool\t1\n"), std::string::npos);
  // A dword where a string belongs is converted: 0x2a becomes the text 42.
  EXPECT_NE(r.out.find("AppDir\tstring\t42\n"), std::string::npos);
  EXPECT_NE(r.out.find("SceneIntervalEnum\tint\t7\n"), std::string::npos);
  const std::string file = ReadWholeFile(SettingsFile());
  EXPECT_NE(file.find("\"ShowStars\"=dword:00000001\n"), std::string::npos);
  EXPECT_NE(file.find("\"AppDir\"=\"42\"\n"), std::string::npos);
}

}  // namespace
