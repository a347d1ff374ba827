// Screenshots and the wallpaper as the frame loop serves them, on an X server
// of the test's own: these tests listen for the bell and change the root
// window, which other tests running at the same time must not see.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/capture/screenshot.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/screen_metrics.h"
#include "platform/linux/x_display.h"
#include "tests/support/bell_counter.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/x_root_probe.h"

namespace {

// The X server, and a home and settings folder of the test's own, all in place
// before anything reads DISPLAY, HOME or the XDG folders. No desktop is named,
// so the wallpaper goes to the root window and never to the developer's own
// desktop.
class CaptureEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    started = server.Start();
    setenv("HOME", home.Path().c_str(), 1);
    mkdir(ConfigFolder().c_str(), 0700);
    setenv("XDG_CONFIG_HOME", ConfigFolder().c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
  }
  std::string ConfigFolder() const { return home / ".config"; }

  PrivateXServer server;
  bool started = false;
  TempFolder home;
};

CaptureEnvironment* const g_environment =
    static_cast<CaptureEnvironment*>(::testing::AddGlobalTestEnvironment(new CaptureEnvironment));

const int kWidth = 64;
const int kHeight = 48;
const long kBitmapBytes = 54 + 64 * 3 * 48;
const Rgb kTopLeft{255, 0, 0};
const Rgb kTopRight{0, 255, 0};
const Rgb kBottomLeft{0, 0, 255};
const Rgb kBottomRight{255, 255, 0};

long SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

int FilesIn(const std::string& folder) {
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
       ++it) {
    ++count;
  }
  return count;
}

// What the code under test writes to stderr meanwhile.
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open((folder_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~StderrCapture() { Finish(); }
  std::string Finish() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    return ReadWholeFile(folder_ / "stderr");
  }

 private:
  TempFolder folder_;
  int saved_ = -1;
};

// A folder no file can be created in, whoever we are. Permission bits do not
// stop root: for root it is a read-only bind mount of itself, in a mount
// namespace of the calling thread's own, so that no other process sees it and
// nothing outlives the test.
class ReadOnlyFolder {
 public:
  ReadOnlyFolder() {
    const char* path = folder_.Path().c_str();
    if (geteuid() != 0) {
      chmod(path, 0555);
    } else if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               mount(path, path, nullptr, MS_BIND, nullptr) != 0) {
      problem_ = std::string("cannot make a read-only mount: ") + std::strerror(errno);
      return;
    } else {
      mounted_ = true;
      if (mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        problem_ = std::string("cannot make a read-only mount: ") + std::strerror(errno);
        return;
      }
    }
    const std::string probe = folder_ / "probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      close(fd);
      unlink(probe.c_str());
      problem_ = "the folder could still be written";
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) umount2(folder_.Path().c_str(), MNT_DETACH);
    chmod(folder_.Path().c_str(), 0700);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  const std::string& Path() const { return folder_.Path(); }
  // Empty when the folder is ready.
  const std::string& Problem() const { return problem_; }

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string problem_;
};

// Names the user's pictures folder in the desktop's user-dirs file. (The
// desktop library keeps the last folder named when the file goes, so the
// tests name one rather than remove the file.)
void SetPicturesFolder(const std::string& folder) {
  WriteWholeFile(g_environment->ConfigFolder() + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + folder + "\"\n");
}

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_environment->started) GTEST_SKIP() << g_environment->server.Problem();
    context_ = std::make_unique<GlTestContext>(kWidth, kHeight);
    if (!context_->Ready()) GTEST_SKIP() << context_->Problem();
    ASSERT_TRUE(probe_.Ready());
    ASSERT_TRUE(bells_.Ready()) << "the X server offers no XKB bell events";
    // A quadrant of its own colour each, so that a mirrored or upside-down
    // picture shows.
    context_->Fill(0, kHeight / 2, kWidth / 2, kHeight / 2, 255, 0, 0);
    context_->Fill(kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2, 0, 255, 0);
    context_->Fill(0, 0, kWidth / 2, kHeight / 2, 0, 0, 255);
    context_->Fill(kWidth / 2, 0, kWidth / 2, kHeight / 2, 255, 255, 0);
    context_->Finish();
    SetDrawingSize(kWidth, kHeight);
    probe_.DeleteProperty("_XROOTPMAP_ID");
    probe_.DeleteProperty("ESETROOT_PMAP_ID");
    BellsRung();
  }

  // Bells rung since the last count. The saver's own connection is synced
  // first, so its bells have been rung.
  int BellsRung() {
    XSync(platform::SharedDisplay(), False);
    return bells_.Rung();
  }

  std::unique_ptr<GlTestContext> context_;
  XRootProbe probe_;
  BellCounter bells_;
  TempFolder folder_;
};

TEST_F(CaptureTest, WithoutAppDirTheFilesGoToSkyloomInThePicturesFolder) {
  ASSERT_TRUE(AppDir.Set(""));
  const std::string home = g_environment->home.Path();
  const std::string before = std::filesystem::current_path();

  // No desktop folders configured: ~/Pictures, created with the folder in it.
  RequestScreenshot();
  EXPECT_TRUE(SaveScreenshot());
  const std::string folder = home + "/Pictures/Skyloom";
  struct stat status;
  ASSERT_EQ(stat(folder.c_str(), &status), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0755 & ~mask);
  EXPECT_EQ(FilesIn(folder), 1);

  // The user's configured pictures folder wins.
  const std::string userDirs = g_environment->ConfigFolder() + "/user-dirs.dirs";
  WriteWholeFile(userDirs, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  RequestWallpaper();
  EXPECT_TRUE(SaveWallpaper());
  EXPECT_EQ(SizeOf(home + "/Bilder/Skyloom/wallpaper.bmp"), kBitmapBytes);
  std::remove(userDirs.c_str());

  EXPECT_EQ(std::filesystem::current_path(), before) << "the current directory changed";
}

// An installation folder the user cannot write to (an installed copy's): the
// files go to the user's own folder instead of being lost.
TEST_F(CaptureTest, AppDirThatTakesNoFilesSendsThemToTheUsersFolder) {
  ReadOnlyFolder installed;
  if (!installed.Problem().empty()) GTEST_SKIP() << installed.Problem();
  ASSERT_TRUE(AppDir.Set(installed.Path().c_str()));
  SetPicturesFolder(folder_ / "Pictures");
  const std::string folder = folder_ / "Pictures/Skyloom";

  StderrCapture capture;
  RequestScreenshot();
  EXPECT_TRUE(SaveScreenshot());
  RequestWallpaper();
  EXPECT_TRUE(SaveWallpaper());
  EXPECT_EQ(capture.Finish(), "");
  EXPECT_EQ(BellsRung(), 2);
  EXPECT_EQ(FilesIn(folder), 2);
  EXPECT_EQ(SizeOf(folder + "/wallpaper.bmp"), kBitmapBytes);
  EXPECT_EQ(FilesIn(installed.Path()), 0);
}

// A file that could not be written is no success: no beep, no wallpaper, one
// line on stderr naming the file and the reason, and the request is gone.
// Here neither the AppDir folder nor the user's folder can take it.
TEST_F(CaptureTest, UnwritableTargetIsToldOnStderrWithoutBeepOrWallpaper) {
  const std::string regularFile = folder_ / "not-a-folder";
  WriteWholeFile(regularFile, "x");
  const std::string unwritable = regularFile + "/sub";
  const std::string writable = folder_ / "writable";
  mkdir(writable.c_str(), 0700);
  SetPicturesFolder(unwritable);
  struct {
    const char* name;
    void (*request)();
    bool (*save)();
  } const kinds[] = {{"screenshot", RequestScreenshot, SaveScreenshot}, {"wallpaper", RequestWallpaper, SaveWallpaper}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(AppDir.Set(unwritable.c_str()));
    StderrCapture capture;
    kind.request();
    EXPECT_FALSE(kind.save());
    const std::string said = capture.Finish();

    EXPECT_EQ(BellsRung(), 0);
    EXPECT_EQ(probe_.PixmapProperty("_XROOTPMAP_ID"), 0u) << "the wallpaper was switched";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(unwritable + "/"), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(ENOTDIR)), std::string::npos) << said;

    // Served and forgotten: the next frame does not try again.
    ASSERT_TRUE(AppDir.Set(writable.c_str()));
    EXPECT_FALSE(kind.save());
    EXPECT_EQ(FilesIn(writable), 0);
  }
  SetPicturesFolder(g_environment->home / "Pictures");
}

// The wallpaper file of an earlier run is still there, intact, but cannot be
// replaced: the desktop must not be switched to that old picture.
TEST_F(CaptureTest, OldWallpaperFileThatCannotBeReplacedIsNotPutUp) {
  if (geteuid() == 0) GTEST_SKIP() << "a read-only file does not stop root";
  ASSERT_TRUE(AppDir.Set(folder_.Path().c_str()));
  const std::string old = folder_ / "wallpaper.bmp";
  RequestWallpaper();
  ASSERT_TRUE(SaveWallpaper());
  probe_.DeleteProperty("_XROOTPMAP_ID");
  probe_.DeleteProperty("ESETROOT_PMAP_ID");
  BellsRung();
  chmod(old.c_str(), 0444);

  StderrCapture capture;
  RequestWallpaper();
  EXPECT_FALSE(SaveWallpaper());
  const std::string said = capture.Finish();
  EXPECT_EQ(BellsRung(), 0);
  EXPECT_EQ(probe_.PixmapProperty("_XROOTPMAP_ID"), 0u) << "the old picture was put up";
  EXPECT_NE(said.find(old + ": " + std::strerror(EACCES)), std::string::npos) << said;
}

TEST_F(CaptureTest, SavedFramesBeepOnceAndTheWallpaperShowsOnTheRootWindow) {
  ASSERT_TRUE(AppDir.Set(folder_.Path().c_str()));
  RequestScreenshot();
  RequestScreenshot();  // two presses before the frame make one screenshot
  EXPECT_TRUE(SaveScreenshot());
  EXPECT_EQ(BellsRung(), 1);
  EXPECT_EQ(FilesIn(folder_.Path()), 1);

  RequestWallpaper();
  EXPECT_TRUE(SaveWallpaper());
  EXPECT_EQ(BellsRung(), 1);
  EXPECT_EQ(SizeOf(folder_ / "wallpaper.bmp"), kBitmapBytes);
  const unsigned long pixmap = probe_.PixmapProperty("_XROOTPMAP_ID");
  EXPECT_NE(pixmap, 0u);
  EXPECT_EQ(probe_.PixmapProperty("ESETROOT_PMAP_ID"), pixmap);
  // The 64 x 48 frame stretched over the 1280 x 720 root window.
  EXPECT_EQ(probe_.Pixel(320, 180), kTopLeft);
  EXPECT_EQ(probe_.Pixel(960, 180), kTopRight);
  EXPECT_EQ(probe_.Pixel(320, 540), kBottomLeft);
  EXPECT_EQ(probe_.Pixel(960, 540), kBottomRight);
}

}  // namespace
