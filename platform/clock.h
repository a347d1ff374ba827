#pragma once
#include <cstdint>

namespace platform {

// A monotonic high-resolution counter and its ticks per second.
std::int64_t CounterNow();
std::int64_t CounterFrequency();
// Milliseconds of the monotonic clock as a wrapping 32-bit value.
std::uint32_t MillisecondClock();
void SleepMilliseconds(int ms);  // 0 only yields

}  // namespace platform
