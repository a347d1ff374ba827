/*
 * Reads the wall clock and converts it to local calendar time; either step failing gives 0.
 */
#include "app/shell/current_year.h"

#include <ctime>

#include "platform/local_time.h"

int CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local;
  if (now == static_cast<std::time_t>(-1) || !platform::LocalCalendarTime(now, &local)) return 0;
  return local.tm_year + 1900;
}
