/*
 * Turns a time into local calendar fields with the reentrant localtime_r, answering false when it
 * fails.
 */
#include "platform/local_time.h"

namespace platform {

bool LocalCalendarTime(std::time_t when, std::tm* local) { return localtime_r(&when, local) != nullptr; }

}  // namespace platform
