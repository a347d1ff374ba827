#pragma once
#include <ctime>

namespace platform {

// The moment broken down into the local calendar time (the time zone's
// daylight-saving flag set); false when the system cannot express it.
bool LocalCalendarTime(std::time_t when, std::tm* local);

}  // namespace platform
