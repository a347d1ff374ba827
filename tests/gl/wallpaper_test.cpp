// Setting the desktop wallpaper: the desktops' own tools (stand-ins that log
// how they were called) and the X root window of an X server of the test's own.
#include "platform/wallpaper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/x_root_probe.h"

namespace {

class WallpaperEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { started = server.Start(); }
  PrivateXServer server;
  bool started = false;
};

WallpaperEnvironment* const g_environment =
    static_cast<WallpaperEnvironment*>(::testing::AddGlobalTestEnvironment(new WallpaperEnvironment));

// One stand-in for every desktop tool: it logs its name and arguments, tab
// separated, one call a line; xfconf-query lists two image properties and one
// of another kind; FAKE_TOOL_EXIT sets the exit code.
const char kFakeTool[] =
    "#!/bin/sh\n"
    "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf '\\t%s' \"$a\"; done; printf '\\n'; } >> \"$FAKE_TOOL_LOG\"\n"
    "if [ \"${0##*/}\" = xfconf-query ] && [ \"$3\" = -l ]; then\n"
    "  printf '/backdrop/screen0/monitorVGA-1/workspace0/color-style\\n'\n"
    "  printf '/backdrop/screen0/monitorVGA-1/workspace0/last-image\\n'\n"
    "  printf '/backdrop/screen0/monitor1/workspace1/last-image\\n'\n"
    "fi\n"
    "exit \"${FAKE_TOOL_EXIT:-0}\"\n";

// A 24-bit bitmap of one colour, rows bottom up, each padded to 4 bytes.
void WriteSolidBitmap(const std::string& path, int width, int height, const Rgb& colour) {
  const int stride = (width * 3 + 3) & ~3;
  std::string file(54 + stride * height, '\0');
  auto put = [&](int at, unsigned value, int size) {
    for (int i = 0; i < size; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, file.size(), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, stride * height, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int at = 54 + y * stride + 3 * x;
      file[at] = static_cast<char>(colour.blue);
      file[at + 1] = static_cast<char>(colour.green);
      file[at + 2] = static_cast<char>(colour.red);
    }
  }
  WriteWholeFile(path, file);
}

class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_environment->started) GTEST_SKIP() << g_environment->server.Problem();
    ASSERT_TRUE(probe_.Ready());
    // Only the stand-ins can be found: no real desktop is ever touched.
    for (const char* name : {"gsettings", "xfconf-query", "dbus-send", "qdbus"}) {
      const std::string tool = tools_ / name;
      WriteWholeFile(tool, kFakeTool);
      chmod(tool.c_str(), 0700);
    }
    setenv("PATH", tools_.Path().c_str(), 1);
    setenv("FAKE_TOOL_LOG", log_.c_str(), 1);
    unsetenv("FAKE_TOOL_EXIT");
    unsetenv("XDG_CURRENT_DESKTOP");
    mkdir(pictures_.c_str(), 0700);
    WriteSolidBitmap(picture_, 4, 3, kRed);
    ClearRoot();
  }
  void TearDown() override { unsetenv("XDG_CURRENT_DESKTOP"); }

  void ClearRoot() {
    probe_.DeleteProperty("_XROOTPMAP_ID");
    probe_.DeleteProperty("ESETROOT_PMAP_ID");
  }
  std::string Log() { return ReadWholeFile(log_); }

  const Rgb kRed{255, 0, 0};
  const Rgb kBlue{0, 0, 255};
  TempFolder folder_;
  TempFolder tools_;
  const std::string log_ = folder_ / "tools.log";
  // A space in the path: the URI must escape it, the plain path keep it.
  const std::string pictures_ = folder_ / "my pictures";
  const std::string picture_ = pictures_ + "/wall.bmp";
  const std::string uri_ = "file://" + folder_.Path() + "/my%20pictures/wall.bmp";
  XRootProbe probe_;
};

TEST_F(WallpaperTest, KnownDesktopsAreToldThroughTheirOwnTool) {
  const std::string gnome = "gsettings\tset\torg.gnome.desktop.background\tpicture-uri\t'" + uri_ +
                            "'\ngsettings\tset\torg.gnome.desktop.background\tpicture-uri-dark\t'" + uri_ + "'\n";
  const std::string xfconfSet = "xfconf-query\t-c\txfce4-desktop\t-p\t/backdrop/screen0/";
  struct {
    const char* desktop;
    std::vector<std::string> calls;  // each the start of one logged call, in order
  } const cases[] = {
      {"GNOME", {gnome}},
      {"ubuntu:GNOME", {gnome}},
      {"Budgie:GNOME", {gnome}},
      {"X-Cinnamon", {"gsettings\tset\torg.cinnamon.desktop.background\tpicture-uri\t'" + uri_ + "'\n"}},
      {"MATE", {"gsettings\tset\torg.mate.background\tpicture-filename\t'" + picture_ + "'\n"}},
      {"XFCE",
       {"xfconf-query\t-c\txfce4-desktop\t-l\n",
        xfconfSet + "monitorVGA-1/workspace0/last-image\t-s\t" + picture_ + "\n",
        xfconfSet + "monitor1/workspace1/last-image\t-s\t" + picture_ + "\n"}},
      {"KDE",
       {"dbus-send\t--session\t--print-reply\t--dest=org.kde.plasmashell\t/PlasmaShell\t"
        "org.kde.PlasmaShell.evaluateScript\tstring:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    std::remove(log_.c_str());
    setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
    EXPECT_TRUE(platform::SetDesktopWallpaper(picture_));
    const std::string log = Log();
    std::size_t at = 0;
    for (const std::string& call : c.calls) {
      EXPECT_EQ(log.compare(at, call.size(), call), 0) << "expected at " << at << ": " << call << "\nlog:\n" << log;
      at = log.find('\n', at + call.size() - 1) + 1;
    }
    EXPECT_EQ(at, log.size()) << "more calls than expected:\n" << log;
    EXPECT_EQ(probe_.PixmapProperty("_XROOTPMAP_ID"), 0u) << "the root window was changed as well";
  }
  // Plasma gets the picture's URI inside its script.
  EXPECT_NE(Log().find("writeConfig(\"Image\", \"" + uri_ + "\")"), std::string::npos) << Log();
}

TEST_F(WallpaperTest, DesktopWithoutAWorkingToolGetsTheRootWindow) {
  struct {
    const char* desktop;
    const char* toolExit;
  } const cases[] = {{"GNOME", "1"}, {"XFCE", "1"}, {"KDE", "1"}, {"LXDE", "0"}, {"", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    ClearRoot();
    setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
    setenv("FAKE_TOOL_EXIT", c.toolExit, 1);
    EXPECT_TRUE(platform::SetDesktopWallpaper(picture_));
    EXPECT_NE(probe_.PixmapProperty("_XROOTPMAP_ID"), 0u);
    EXPECT_EQ(probe_.Pixel(640, 360), kRed);
  }
}

// Each wallpaper's pixmap outlives our connection; the next wallpaper frees it,
// but never a pixmap some running program put up itself.
TEST_F(WallpaperTest, RootWallpaperFreesOnlyThePreviousRetainedPixmap) {
  Display* foreign = XOpenDisplay(nullptr);
  ASSERT_NE(foreign, nullptr);
  const Pixmap theirs = XCreatePixmap(foreign, DefaultRootWindow(foreign), 8, 8, DefaultDepth(foreign, 0));
  const Atom rootPixmapId = XInternAtom(foreign, "_XROOTPMAP_ID", False);
  XChangeProperty(foreign, DefaultRootWindow(foreign), rootPixmapId, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&theirs), 1);
  XSync(foreign, False);

  ASSERT_TRUE(platform::SetDesktopWallpaper(picture_));
  const unsigned long first = probe_.PixmapProperty("_XROOTPMAP_ID");
  EXPECT_NE(first, theirs);
  EXPECT_EQ(probe_.PixmapProperty("ESETROOT_PMAP_ID"), first);
  EXPECT_TRUE(probe_.PixmapExists(theirs)) << "another program's pixmap was freed";
  EXPECT_TRUE(probe_.PixmapExists(first)) << "the wallpaper pixmap was not kept";

  WriteSolidBitmap(picture_, 5, 2, kBlue);
  ASSERT_TRUE(platform::SetDesktopWallpaper(picture_));
  const unsigned long second = probe_.PixmapProperty("_XROOTPMAP_ID");
  EXPECT_NE(second, first);
  EXPECT_FALSE(probe_.PixmapExists(first)) << "the previous wallpaper's pixmap leaked";
  EXPECT_TRUE(probe_.PixmapExists(second));
  EXPECT_EQ(probe_.Pixel(0, 0), kBlue);
  EXPECT_EQ(probe_.Pixel(1279, 719), kBlue);
  XCloseDisplay(foreign);
}

// A picture that is not a complete 24-bit bitmap must not become the wallpaper.
TEST_F(WallpaperTest, UnusablePictureLeavesTheDesktopAlone) {
  const std::string full = ReadWholeFile(picture_);
  std::string eightBit = full;
  eightBit[28] = 8;
  struct {
    const char* what;
    std::string content;  // empty: no file at all
  } const cases[] = {
      {"missing", ""},
      {"truncated", full.substr(0, full.size() - 1)},
      {"not a bitmap", "GIF89a" + std::string(100, '\0')},
      {"8 bits per pixel", eightBit},
  };
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder_ / "bad.bmp";
    std::remove(path.c_str());
    if (!c.content.empty()) WriteWholeFile(path, c.content);
    EXPECT_FALSE(platform::SetDesktopWallpaper(path));
  }
  EXPECT_EQ(Log(), "") << "a desktop tool was called";
  EXPECT_EQ(probe_.PixmapProperty("_XROOTPMAP_ID"), 0u);
}

}  // namespace
