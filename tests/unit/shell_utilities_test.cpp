// Tracked allocation, the operating-system classification and the other small
// services of the saver's shell.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "app/shell/current_year.h"
#include "app/shell/os_version.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/tracked_alloc.h"
#include "app/shell/window_geometry.h"
#include "platform/resource_library.h"
#include "platform/system_info.h"

namespace {

// Counters only grow within the process, so each check compares with a snapshot.
TEST(TrackedAlloc, CountsBlocksUntilTheTableIsFull) {
  // ResetTracking forgets the tracked blocks but keeps the counters, which is why every check
  // below is a difference from this snapshot.
  ResetTracking();
  const TrackingStats before = GetTrackingStats();
  std::vector<void*> blocks;
  // Sizes alternate 16 and 17, and the 1500 of each size in the checks imply a table of 3000
  // entries; the extra block (i = 3000, size 16) is allocated but untracked, so lastSize stays 17
  // from i = 2999 and currentBytes grows by exactly 49500.
  for (int i = 0; i < kTrackingTableSize + 1; ++i) blocks.push_back(TrackedAlloc(16 + static_cast<size_t>(i % 2)));
  TrackingStats s = GetTrackingStats();
  EXPECT_EQ(s.allocations - before.allocations, kTrackingTableSize);
  EXPECT_EQ(s.currentBytes - before.currentBytes, 16 * 1500 + 17 * 1500);
  EXPECT_EQ(s.lastSize, 17) << "the 3001st block (size 16) is not counted";
  // The average is the integer quotient of totalBytes by allocations.
  EXPECT_EQ(s.averageSize, s.totalBytes / s.allocations);
  EXPECT_GE(s.peakBytes, s.currentBytes);

  // The last block is the untracked one, and it is popped so the loop below does not free it a
  // second time.
  TrackedFree(blocks.back());  // untracked: released, but no counter moves
  EXPECT_EQ(GetTrackingStats().releases, s.releases);
  EXPECT_EQ(GetTrackingStats().currentBytes, s.currentBytes);
  blocks.pop_back();
  // Freeing every tracked block brings currentBytes back to the snapshot and adds exactly one
  // release per table entry.
  for (void* b : blocks) TrackedFree(b);
  s = GetTrackingStats();
  EXPECT_EQ(s.releases - before.releases, kTrackingTableSize);
  EXPECT_EQ(s.currentBytes, before.currentBytes);
}

TEST(TrackedAlloc, ReleasingAnUnknownBlockChangesNoCounter) {
  void* block = TrackedAlloc(100);
  const TrackingStats afterAlloc = GetTrackingStats();
  ResetTracking();  // forgets the block, counters stay
  EXPECT_EQ(GetTrackingStats().currentBytes, afterAlloc.currentBytes);
  TrackedFree(block);
  EXPECT_EQ(GetTrackingStats().releases, afterAlloc.releases);
  EXPECT_EQ(GetTrackingStats().currentBytes, afterAlloc.currentBytes);
}

TEST(TrackedAllocDeathTest, ExhaustionRaisesOutOfMemoryWithTheSize) {
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer's allocator replaces malloc's own failure: past the
  // address-space limit it stops the program itself instead of answering null.
  GTEST_SKIP() << "the sanitizer's allocator cannot run out of memory quietly";
#endif
  // The threadsafe style re-runs the test binary in the child rather than only forking the current
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto starve = [] {
    // A 64 MiB address-space limit makes 10 MiB requests fail within a few calls; the child must
    // then exit with code 1 and print failure code 0 with the requested size, the parentheses
    // escaped for the regular expression.
    rlimit limit = {64u << 20, 64u << 20};
    setrlimit(RLIMIT_AS, &limit);
    for (;;) TrackedAlloc(10485760);
  };
  EXPECT_EXIT(starve(), ::testing::ExitedWithCode(1), "program failure 0 \\(OutOfMemory\\), arguments 10485760");
}

// For the 9x platform only the low 16 bits of the build number count: 0x04001111 gives 0x1111 =
// 4369, which is above 1000 and yields 3, while 0x000103E8 gives exactly 1000, which is not above
// and yields 2. NT 5.2 shares the code 7 with 5.0.
TEST(OsVersionCode, FollowsTheVersionTable) {
  struct Case {
    OsPlatform platform;
    unsigned major, minor, build;
    int code;
    const char* what;
  } cases[] = {
      {OsPlatform::kWin32s, 3, 10, 0, 1, "Win32s"},
      {OsPlatform::kWindows9x, 4, 0, 950, 2, "Windows 95"},
      {OsPlatform::kWindows9x, 4, 0, 0x04001111, 3, "Windows 95 build above 1000 (low 16 bits)"},
      {OsPlatform::kWindows9x, 4, 0, 0x000103E8, 2, "build 1000 in the low 16 bits"},
      {OsPlatform::kWindows9x, 4, 10, 1998, 4, "Windows 98"},
      {OsPlatform::kWindows9x, 4, 90, 3000, 5, "Windows ME"},
      {OsPlatform::kNt, 4, 0, 1381, 6, "NT 4.0"},
      {OsPlatform::kNt, 5, 0, 2195, 7, "2000"},
      {OsPlatform::kNt, 5, 1, 2600, 8, "XP"},
      {OsPlatform::kNt, 5, 2, 3790, 7, "Server 2003"},
      {OsPlatform::kOther, 5, 1, 0, 0, "unknown platform"},
  };
  for (const Case& c : cases) EXPECT_EQ(OsVersionCodeFor({c.platform, c.major, c.minor, c.build}), c.code) << c.what;
  // The host this runs on must classify as 8, the same code as the NT 5.1 row.
  EXPECT_EQ(OsVersionCode(), 8);
}

TEST(ShellServices, YearAndDrawingSize) {
  EXPECT_GE(CurrentYear(), 2024);
  // The aspect is width over height; a zero height still updates the width but leaves the aspect
  // at its last value.
  SetDrawingSize(1280, 720);
  EXPECT_FLOAT_EQ(g_screen.aspect, 1280.0f / 720.0f);
  SetDrawingSize(300, 0);
  EXPECT_EQ(g_screen.drawingWidth, 300);
  EXPECT_FLOAT_EQ(g_screen.aspect, 1280.0f / 720.0f) << "no division by a zero height";
}

// Only the part after the last dot of the file name is replaced: dots in folder names are ignored,
// a leading dot does not start an extension, and a name without an extension gets ".so" appended.
TEST(ResourceLibraryPath, ReplacesOnlyTheFileNamesExtension) {
  struct Case {
    const char* program;
    const char* library;
  } cases[] = {
      {"/usr/libexec/xscreensaver/skyloom", "/usr/libexec/xscreensaver/skyloom.so"},
      {"/opt/sky.loom/bin/skyloom", "/opt/sky.loom/bin/skyloom.so"},
      {"/home/u/Skyloom.bin", "/home/u/Skyloom.so"},
      {"/home/u/a.b.c", "/home/u/a.b.so"},
      {"/home/u/.hidden", "/home/u/.hidden.so"},
      {"skyloom", "skyloom.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ResourceLibraryPathFor(c.program), c.library) << c.program;
}

// The primary monitor's rectangle is chosen only when this is not a preview, there are two or more
// monitors and primaryOnly is set; otherwise the client rectangle is used. Only x and width are
// compared, since the two rectangles differ only there.
TEST(OpenGlWindowRect, CoversThePrimaryMonitorOnlyWhenAskedWithSeveralMonitors) {
  const platform::WindowRect client = {0, 0, 3840, 1080}, primary = {1920, 0, 1920, 1080};
  struct Case {
    bool preview;
    int monitors;
    bool primaryOnly;
    platform::WindowRect expected;
  } cases[] = {
      {false, 2, true, primary},  {false, 2, false, client}, {false, 1, true, client},
      {true, 2, true, client},    {false, 3, true, primary},
  };
  for (const Case& c : cases) {
    platform::WindowRect r = OpenGlWindowRectFor(c.preview, c.monitors, c.primaryOnly, client, primary);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.width, c.expected.width);
  }
}

// A relative AppDir counts from the program's folder, wherever the saver was
// started from.
TEST(AppDirFolder, IsAbsoluteWhateverTheCurrentDirectory) {
  const std::string program = platform::ProgramPath();
  // The program's folder is everything before the last slash of its path.
  const std::string programFolder = program.substr(0, program.rfind('/'));
  const std::string before = AppDir.Get();
  // Moving to /tmp means a setting resolved against the current directory would give /tmp paths
  // instead of the expected program folder.
  ASSERT_EQ(chdir("/tmp"), 0);
  const struct {
    const char* setting;
    std::string folder;
  } cases[] = {
      {"", ""},
      {"shots", programFolder + "/shots"},
      {"../shots/", programFolder + "/../shots"},
      {"/srv/skyloom//", "/srv/skyloom"},
      {"/", "/"},
  };
  // Trailing slashes are dropped and ".." is kept as written, an empty setting stays empty, and
  // the root stays "/".
  for (const auto& c : cases) {
    AppDir.Set(c.setting);
    EXPECT_EQ(AppDirFolder(), c.folder) << c.setting;
  }
  // AppDir is shared by the whole process, so its earlier setting is put back for later tests.
  AppDir.Set(before.c_str());
}

}  // namespace
