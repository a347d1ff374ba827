/*
 * Formats a broken-down local time into the clock line in the caller's buffer; snprintf truncates
 * text longer than size.
 */
#include "app/text/clock_text.h"

#include <cstdio>

void FormatClockText(const std::tm& local, int currentYear, char* text, std::size_t size) {
  static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int hour = local.tm_hour;
  const char* suffix = "AM";
  // Hours 0..11 are AM and 12..23 are PM; 13 becomes 1 and 0 becomes 12, so 0:05 shows as 12:05
  // AM.
  if (hour > 11) {
    suffix = "PM";
    if (hour > 12) hour -= 12;
  }
  if (hour == 0) hour = 12;
  // The weekday and month as the C library's date text names them, whatever
  // the locale.
  char day[8];
  // The double modulo keeps out-of-range fields in the tables: a tm_wday of −1 gives (−1 + 7) % 7
  // = 6, Sat.
  std::snprintf(day, sizeof day, "%s %s", kDays[(local.tm_wday % 7 + 7) % 7], kMonths[(local.tm_mon % 12 + 12) % 12]);
  char year[16] = "";
  const int calendarYear = local.tm_year + 1900;
  // The year text stays empty while the year equals currentYear.
  if (calendarYear != currentYear) std::snprintf(year, sizeof year, " %d", calendarYear);
  std::snprintf(text, size, "%s %-2d%s - %2d:%02d:%02d %s", day, local.tm_mday, year, hour, local.tm_min,
                local.tm_sec, suffix);
}
