// Screenshot names over one run of the process: the counter the names come
// from lives as long as the process, so the whole run is one test here, in a
// program of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/capture/screenshot.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/screen_metrics.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/run_program.h"

namespace {

const int kWidth = 8;
const int kHeight = 4;
const long kBitmapBytes = 54 + 24 * kHeight;

std::string Name(int number) {
  char name[32];
  std::snprintf(name, sizeof(name), "screenshot_%03d.bmp", number);
  return name;
}

long SizeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

// Empty files standing for screenshots of earlier runs.
void Touch(const TempFolder& folder, const std::vector<int>& numbers) {
  for (int n : numbers) WriteWholeFile(folder / Name(n), "");
}

// One S press served by the next frame; the name of the file it wrote.
std::string Shoot(const TempFolder& folder, const std::vector<std::string>& before) {
  RequestScreenshot();
  EXPECT_TRUE(SaveScreenshot());
  for (int n = 0; n <= 1000; ++n) {
    const std::string name = Name(n);
    if (SizeOf(folder / name) == kBitmapBytes) {
      bool old = false;
      for (const std::string& b : before) old = old || b == name;
      if (!old) return name;
    }
  }
  return "(none)";
}

TEST(ScreenshotNamingTest, NamesNeverOverwriteFillGapsAndGrowPast999) {
  GlTestContext context(kWidth, kHeight);
  if (!context.Ready()) GTEST_SKIP() << context.Problem();
  context.Fill(0, 0, kWidth, kHeight, 0, 128, 255);
  SetDrawingSize(kWidth, kHeight);

  // Earlier runs left 000 and 001: this run goes on with 002, then 003.
  TempFolder first;
  ASSERT_TRUE(AppDir.Set(first.Path().c_str()));
  Touch(first, {0, 1});
  std::vector<std::string> taken;
  EXPECT_EQ(Shoot(first, taken), Name(2));
  taken.push_back(Name(2));
  EXPECT_EQ(Shoot(first, taken), Name(3));
  EXPECT_EQ(SizeOf(first / Name(0)), 0) << "an existing screenshot was overwritten";
  EXPECT_EQ(SizeOf(first / Name(1)), 0) << "an existing screenshot was overwritten";

  // The counter stands at 4; with 005 taken, 004 is the first free name and 006
  // the next.
  TempFolder second;
  ASSERT_TRUE(AppDir.Set(second.Path().c_str()));
  Touch(second, {5});
  taken.clear();
  EXPECT_EQ(Shoot(second, taken), Name(4));
  taken.push_back(Name(4));
  EXPECT_EQ(Shoot(second, taken), Name(6));
  EXPECT_EQ(SizeOf(second / Name(5)), 0) << "an existing screenshot was overwritten";

  // Everything up to 999 taken: the number grows to four digits.
  TempFolder third;
  ASSERT_TRUE(AppDir.Set(third.Path().c_str()));
  std::vector<int> upTo999;
  for (int n = 7; n <= 999; ++n) upTo999.push_back(n);
  Touch(third, upTo999);
  RequestScreenshot();
  EXPECT_TRUE(SaveScreenshot());
  EXPECT_EQ(SizeOf(third / "screenshot_1000.bmp"), kBitmapBytes);
  EXPECT_EQ(SizeOf(third / Name(999)), 0) << "an existing screenshot was overwritten";
}

}  // namespace
