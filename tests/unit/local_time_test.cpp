#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

// Each moment, broken down and put back together by the C library's own
// inverse, is the same moment; past 2038 too, where a 32-bit time would wrap.
TEST(LocalTime, BrokenDownTimeNamesTheSameMoment) {
  for (const std::int64_t moment : {86400LL, 1000000000LL, 1700000000LL, 2147483648LL, 4102444800LL}) {
    const std::time_t when = static_cast<std::time_t>(moment);
    std::tm local{};
    ASSERT_TRUE(platform::LocalCalendarTime(when, &local)) << moment;
    EXPECT_GE(local.tm_year + 1900, 1970) << moment;
    EXPECT_GE(local.tm_mday, 1) << moment;
    EXPECT_LE(local.tm_mday, 31) << moment;
    std::tm copy = local;
    EXPECT_EQ(std::mktime(&copy), when) << moment;
  }
}

TEST(LocalTime, YearOfAMomentFollowsTheCalendar) {
  std::tm local{};
  // Noon UTC in mid-year: the same month and year in every time zone.
  ASSERT_TRUE(platform::LocalCalendarTime(static_cast<std::time_t>(1719835200), &local));  // 2024-07-01 12:00 UTC
  EXPECT_EQ(local.tm_year + 1900, 2024);
  EXPECT_EQ(local.tm_mon, 6);
  ASSERT_TRUE(platform::LocalCalendarTime(static_cast<std::time_t>(4118126400LL), &local));  // 2100-07-01 12:00 UTC
  EXPECT_EQ(local.tm_year + 1900, 2100);
}

}  // namespace
