#include "platform/clock.h"

#include <windows.h>
#include <mmsystem.h>

namespace platform {

std::int64_t CounterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::uint32_t MillisecondClock() { return timeGetTime(); }

void SleepMilliseconds(int ms) {
  // Sleep(0) gives up the rest of the time slice, as a yield does.
  Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0);
}

}  // namespace platform
