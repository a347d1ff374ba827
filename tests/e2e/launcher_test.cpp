// skyloom-launcher as desktop entries start it: a copy beside a recording
// stand-in for the saver, and a private desktop whose web browser is a
// recording program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

void WriteScript(const std::string& path, const std::string& body) {
  WriteWholeFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"bin", "data/applications", "config"}) fs::create_directories(root_ / std::string(folder));
    fs::copy_file(BinPath("skyloom-launcher"), Launcher());
    // Each stand-in appends one line: its name, then its arguments in brackets.
    const std::string record = " printf '[%s]' \"$@\" >> '" + Log() + "'; echo >> '" + Log() + "'\n";
    WriteScript(root_ / "bin/skyloom", "printf saver >> '" + Log() + "';" + record);
    WriteScript(root_ / "browser", "printf browser >> '" + Log() + "';" + record);
    WriteWholeFile(root_ / "data/applications/skyloom-test-browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + (root_ / "browser") +
                       " %u\nMimeType=x-scheme-handler/http;\nNoDisplay=true\n");
    WriteWholeFile(root_ / "config/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/http=skyloom-test-browser.desktop\n");
  }

  std::string Launcher() const { return root_ / "bin/skyloom-launcher"; }
  std::string Log() const { return root_ / "log"; }

  // Runs the launcher, which must end at once with 0.
  void Launch(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {Launcher()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProgramResult result = RunProgram(
        argv, {{"XDG_DATA_HOME", root_ / "data"},
               {"XDG_CONFIG_HOME", root_ / "config"},
               {"XDG_DATA_DIRS", root_ / "no-system-data"},
               {"XDG_CONFIG_DIRS", root_ / "no-system-config"},
               {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root_ / "no-bus")}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out + result.err, "");
  }

  // The lines recorded once `count` programs have recorded theirs.
  std::string Recorded(int count) {
    WaitUntil(
        [&] {
          const std::string log = ReadWholeFile(Log());
          return static_cast<int>(std::count(log.begin(), log.end(), '\n')) >= count;
        },
        30);
    return ReadWholeFile(Log());
  }

  TempFolder root_;
};

TEST_F(LauncherTest, OpensTheConfigurationOrTheHomePage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string recorded;
  };
  const Case cases[] = {
      {{"-config"}, "saver[/c]\n"},
      {{"-homepage"}, "browser[http://www.lumenfold.example/]\n"},
      // Found anywhere, in any order; the configuration wins.
      {{"x-homepagey", "z"}, "browser[http://www.lumenfold.example/]\n"},
      {{"-homepage", "-config"}, "saver[/c]\n"},
      {{"--homepage -configure"}, "saver[/c]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    fs::remove(Log());
    Launch(c.arguments);
    EXPECT_EQ(Recorded(1), c.recorded);
  }
}

TEST_F(LauncherTest, FindsTheSaverOfAnInstall) {
  // bin/skyloom-launcher beside lib/skyloom/skyloom, as the install lays them out.
  fs::create_directories(root_ / "lib/skyloom");
  fs::rename(root_ / "bin/skyloom", root_ / "lib/skyloom/skyloom");
  Launch({"-config"});
  EXPECT_EQ(Recorded(1), "saver[/c]\n");
}

TEST_F(LauncherTest, OtherArgumentsOpenNothing) {
  // The search is case-sensitive. Whatever the launcher starts has been
  // started by the time it ends, so a later request that records its line
  // shows whether anything else came before it.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"-Config"}, {"-HOMEPAGE", "/c"}, {"config", "homepage"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    fs::remove(Log());
    Launch(arguments);
    Launch({"-config"});
    EXPECT_EQ(Recorded(1), "saver[/c]\n");
  }
}

}  // namespace
