/*
 * Wraps malloc and free with a fixed table of live blocks and running counters. TrackedAlloc
 * records each block in the first free entry and updates the counters. TrackedFree finds the entry
 * by address, subtracts its size and frees the memory. Blocks handed out while the table was full,
 * or recorded before ResetTracking cleared the table, are freed without being counted.
 */
#include "app/shell/tracked_alloc.h"

#include <cstdlib>

#include "app/crash/app_exception.h"

namespace {

struct TrackedBlock {
  void* address;  // null: the entry is free
  std::size_t size;
};

struct AllocationTracking {
  TrackedBlock table[kTrackingTableSize];
  TrackingStats stats;
};

AllocationTracking g_tracking;

}  // namespace

void* TrackedAlloc(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) {
    const std::int64_t requested = static_cast<std::int64_t>(size);
    RaiseAppException(OutOfMemory, 1, &requested);
    return nullptr;
  }
  // The counters change only when a free entry is found, so untracked blocks are also missing from
  // the statistics.
  for (TrackedBlock& entry : g_tracking.table) {
    if (entry.address != nullptr) continue;
    TrackingStats& s = g_tracking.stats;
    s.allocations += 1;
    s.totalBytes += static_cast<std::int64_t>(size);
    s.currentBytes += static_cast<std::int64_t>(size);
    if (s.currentBytes > s.peakBytes) s.peakBytes = s.currentBytes;
    s.lastSize = static_cast<std::int64_t>(size);
    // This is integer division: allocations of 10 and 15 bytes give an average of 12.
    s.averageSize = s.totalBytes / s.allocations;
    entry.address = block;
    entry.size = size;
    return block;
  }
  return block;  // the table is full: handed out untracked
}

void TrackedFree(void* block) {
  for (TrackedBlock& entry : g_tracking.table) {
    // A null block never matches an entry, so freeing null leaves the counters alone.
    if (entry.address != block || block == nullptr) continue;
    g_tracking.stats.releases += 1;
    g_tracking.stats.currentBytes -= static_cast<std::int64_t>(entry.size);
    entry.address = nullptr;
    entry.size = 0;
    break;
  }
  std::free(block);
}

void ResetTracking() {
  for (TrackedBlock& entry : g_tracking.table) entry = TrackedBlock{nullptr, 0};
}

TrackingStats GetTrackingStats() { return g_tracking.stats; }
