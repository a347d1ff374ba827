// The clock overlay's text and the frame-time history behind the histogram.
#include <gtest/gtest.h>

#include <ctime>

#include "app/text/clock_text.h"
#include "app/text/frame_time_history.h"

namespace {

// Fills the tm fields by hand with tm's offsets: years since 1900, months from 0. Nothing
// normalises the result, so the weekday passed in must match the date.
std::tm LocalTime(int year, int month, int day, int weekday, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_wday = weekday;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

std::string Clock(const std::tm& t, int currentYear) {
  char text[128];
  FormatClockText(t, currentYear, text, sizeof text);
  return text;
}

// Midnight's hour reads 12 AM and noon's 12 PM. A one-digit hour is padded with a space, as in "
// 1:00:01".
TEST(ClockText, TwelveHourClockAroundNoonAndMidnight) {
  const struct {
    int hour, minute, second;
    const char* text;
  } cases[] = {
      {23, 5, 9, "Sat Dec 12 - 11:05:09 PM"},
      {0, 30, 0, "Sat Dec 12 - 12:30:00 AM"},
      {12, 0, 0, "Sat Dec 12 - 12:00:00 PM"},
      {11, 59, 59, "Sat Dec 12 - 11:59:59 AM"},
      {13, 0, 1, "Sat Dec 12 -  1:00:01 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(Clock(LocalTime(2026, 12, 12, 6, c.hour, c.minute, c.second), 2026), c.text);
}

// A current year of 0 means unknown, and then the year is always shown. The day is padded to two
// characters either way.
TEST(ClockText, TheYearShowsOnlyWhenTheClockHasLeftTheCurrentOne) {
  EXPECT_EQ(Clock(LocalTime(2026, 1, 5, 1, 9, 0, 0), 2026), "Mon Jan 5  -  9:00:00 AM");
  EXPECT_EQ(Clock(LocalTime(2031, 1, 5, 0, 9, 0, 0), 2026), "Sun Jan 5  2031 -  9:00:00 AM");
  EXPECT_EQ(Clock(LocalTime(2026, 1, 5, 1, 9, 0, 0), 0), "Mon Jan 5  2026 -  9:00:00 AM") << "current year unknown";
}

// One sample per pixel column, at most 1280; the sweep starts again at the left.
TEST(FrameTimeHistory, HoldsOneSweepAcrossTheWindow) {
  RecordFrameTime(0.5);
  // Before a length is set, recording keeps nothing. Lengths above 1280 are cut to 1280.
  EXPECT_EQ(FrameTimeWriteIndex(), 0) << "nothing is kept before the length is set";
  SetFrameTimeHistoryLength(1600);
  EXPECT_EQ(FrameTimeHistoryLength(), 1280);
  SetFrameTimeHistoryLength(1024);
  EXPECT_EQ(FrameTimeHistoryLength(), 1024);
  for (int i = 0; i < 1023; ++i) RecordFrameTime(0.001 * (i % 100));
  // After 1023 samples the write index is 1023, and sample 1022 holds 0.001 × 22. The 1024th
  // sample fills the last slot and sends the index back to 0.
  EXPECT_EQ(FrameTimeWriteIndex(), 1023);
  EXPECT_FLOAT_EQ(FrameTimeSample(1022), 0.022f);
  RecordFrameTime(0.25);
  EXPECT_EQ(FrameTimeWriteIndex(), 0);
  EXPECT_FLOAT_EQ(FrameTimeSample(1023), 0.25f);
  RecordFrameTime(0.125);
  EXPECT_EQ(FrameTimeWriteIndex(), 1);
  EXPECT_FLOAT_EQ(FrameTimeSample(0), 0.125f);
}

}  // namespace
