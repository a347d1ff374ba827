// skyloom-launcher as desktop entries start it: a copy beside a recording
// stand-in for the saver, and a private desktop whose web browser is a
// recording program, started directly or through a private D-Bus session.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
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

  // Runs the launcher, which must end at once with 0, on the given session
  // bus (by default none).
  void Launch(const std::vector<std::string>& arguments, const std::string& bus = "") {
    std::vector<std::string> argv = {Launcher()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProgramResult result = RunProgram(
        argv, {{"XDG_DATA_HOME", root_ / "data"},
               {"XDG_CONFIG_HOME", root_ / "config"},
               {"XDG_DATA_DIRS", root_ / "no-system-data"},
               {"XDG_CONFIG_DIRS", root_ / "no-system-config"},
               {"DBUS_SESSION_BUS_ADDRESS", bus.empty() ? "unix:path=" + (root_ / "no-bus") : bus}});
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

// A browser that the desktop starts through D-Bus: a private session bus
// whose only service is a recording browser, which answers one request to
// open an address and ends, so that each request starts it anew. The bus
// ends with the object, and every browser with it.
class DBusBrowser {
 public:
  static constexpr const char* kName = "org.example.SkyloomTestBrowser";

  DBusBrowser(const TempFolder& root, const std::string& log) : root_(root) {
    fs::create_directories(root_ / "services");
    WriteWholeFile(root_ / "bus.conf",
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:path=" + (root_ / "bus") + "</listen>\n"
                   "<auth>EXTERNAL</auth><servicedir>" + (root_ / "services") + "</servicedir>\n"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
                   "</busconfig>\n");
    WriteWholeFile(root_ / "browser.py", std::string(kBrowser));
    WriteWholeFile(root_ / ("services/" + std::string(kName) + ".service"),
                   "[D-BUS Service]\nName=" + std::string(kName) + "\nExec=/usr/bin/python3 " +
                       (root_ / "browser.py") + " " + log + " " + (root_ / "browser-pids") + "\n");
    daemon_ = std::make_unique<RunningProgram>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" + (root_ / "bus.conf"), "--nofork", "--nopidfile"});
    ready_ = WaitUntil([&] { return fs::exists(root_ / "bus"); }, 30);
  }

  ~DBusBrowser() {
    daemon_.reset();
    // A browser loses its bus with the daemon and ends; one that does not is ended.
    std::istringstream pids(ReadWholeFile(root_ / "browser-pids"));
    for (int pid = 0; pids >> pid;) {
      auto gone = [pid] {
        return kill(pid, 0) != 0 ||
               ReadWholeFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos;
      };
      if (!WaitUntil(gone, 10)) kill(pid, SIGKILL);
    }
  }

  bool Ready() const { return ready_ && daemon_->Running(); }
  std::string Address() const { return "unix:path=" + (root_ / "bus"); }

 private:
  static constexpr const char* kBrowser = R"py(
import os, sys
from gi.repository import Gio, GLib

log, pids = sys.argv[1], sys.argv[2]
with open(pids, "a") as f:
    f.write(f"{os.getpid()}\n")
node = Gio.DBusNodeInfo.new_for_xml("""<node><interface name="org.freedesktop.Application">
<method name="Activate"><arg type="a{sv}" direction="in"/></method>
<method name="Open"><arg type="as" direction="in"/><arg type="a{sv}" direction="in"/></method>
<method name="ActivateAction"><arg type="s" direction="in"/><arg type="av" direction="in"/>
<arg type="a{sv}" direction="in"/></method></interface></node>""")
loop = GLib.MainLoop()

def called(connection, sender, path, interface, method, parameters, invocation):
    if method == "Open":
        with open(log, "a") as f:
            f.write("dbus-browser" + "".join(f"[{uri}]" for uri in parameters.unpack()[0]) + "\n")
    # The name goes before the answer, so that the next request starts a new
    # browser rather than reaching this one on its way out.
    connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
                         GLib.Variant("(s)", ("org.example.SkyloomTestBrowser",)), None, Gio.DBusCallFlags.NONE,
                         -1, None)
    invocation.return_value(None)
    connection.flush_sync(None)
    loop.quit()

def acquired(connection, name):
    connection.register_object("/org/example/SkyloomTestBrowser", node.interfaces[0], called, None, None)

Gio.bus_own_name(Gio.BusType.SESSION, "org.example.SkyloomTestBrowser", Gio.BusNameOwnerFlags.NONE,
                 acquired, None, lambda *_: loop.quit())
loop.run()
)py";

  const TempFolder& root_;
  std::unique_ptr<RunningProgram> daemon_;
  bool ready_ = false;
};

// A browser started through D-Bus gets the address every time, though the
// launcher ends right after asking. (Its desktop entry's own command records
// "browser": it would run only if the desktop did not use D-Bus at all.)
TEST_F(LauncherTest, TheHomePageReachesABrowserStartedThroughDBus) {
  const std::string name = DBusBrowser::kName;
  WriteWholeFile(root_ / ("data/applications/" + name + ".desktop"),
                 "[Desktop Entry]\nType=Application\nName=Browser\nDBusActivatable=true\nExec=" +
                     (root_ / "browser") + " %u\nMimeType=x-scheme-handler/http;\nNoDisplay=true\n");
  WriteWholeFile(root_ / "config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=" + name + ".desktop\n");
  DBusBrowser browser(root_, Log());
  ASSERT_TRUE(browser.Ready()) << "the private D-Bus session did not start";
  std::string expected;
  for (int run = 0; run < 10; ++run) {
    Launch({"-homepage"}, browser.Address());
    expected += "dbus-browser[http://www.lumenfold.example/]\n";
  }
  EXPECT_EQ(Recorded(10), expected);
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
