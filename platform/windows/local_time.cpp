/*
 * Fills local calendar fields through localtime_s, which writes only into local.
 */
#include "platform/local_time.h"

namespace platform {

bool LocalCalendarTime(std::time_t when, std::tm* local) { return localtime_s(local, &when) == 0; }

}  // namespace platform
