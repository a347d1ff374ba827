#pragma once
#include <cstddef>
#include <cstdint>

// Allocation with statistics for the statistics screen. A failed allocation
// raises the out-of-memory failure instead of answering null. Main thread only:
// the table and counters are not locked.

void* TrackedAlloc(std::size_t size);
void TrackedFree(void* block);

// Marks every table entry free; the counters keep their values.
void ResetTracking();

struct TrackingStats {
  std::int64_t allocations;
  std::int64_t releases;
  std::int64_t totalBytes;
  std::int64_t currentBytes;
  std::int64_t peakBytes;
  std::int64_t lastSize;
  std::int64_t averageSize;
};

TrackingStats GetTrackingStats();

inline constexpr int kTrackingTableSize = 3000;
