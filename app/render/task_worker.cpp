#include "app/render/task_worker.h"

#include <system_error>

#include "app/crash/crash_report_filter.h"

#include "common/random_generator.h"
#include "platform/clock.h"
#include "platform/thread_name.h"

CTaskWorker g_taskWorker;

CTaskWorker::~CTaskWorker() {
  // Destroying a joinable std::thread would end the process at once.
  if (thread_.joinable()) thread_.detach();
}

bool CTaskWorker::StartWorker(std::uint32_t seed) {
  if (running_) return false;
  if (abandoned_ && !finished_.load(std::memory_order_acquire)) return false;
  abandoned_ = false;
  seed_ = seed;
  for (auto& slot : slots_) slot.store(nullptr, std::memory_order_relaxed);
  taskCount_.store(0, std::memory_order_relaxed);
  stopRequest_.store(false, std::memory_order_relaxed);
  finished_.store(false, std::memory_order_relaxed);
  // The system's default stack size.
  try {
    thread_ = std::thread(&CTaskWorker::ThreadMain, this);
  } catch (const std::system_error&) {
    finished_.store(true, std::memory_order_relaxed);
    return false;
  }
  running_ = true;
  return true;
}

int CTaskWorker::EnqueueTask(CBackgroundTask* task) {
  if (task == nullptr) return -1;
  for (int i = kSlotCount - 1; i >= 0; --i) {
    if (slots_[i].load(std::memory_order_acquire) != nullptr) continue;
    // Counted before the worker can see it: once the slot is filled the task
    // may run and be taken off the count at once, and the count and the peak
    // must never miss it.
    const int count = taskCount_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (count > peakCount_) peakCount_ = count;
    slots_[i].store(task, std::memory_order_release);
    return count;
  }
  return -1;
}

bool CTaskWorker::StopWorker(std::uint32_t timeoutMs) {
  if (!running_) return finished_.load(std::memory_order_acquire);
  stopRequest_.store(true, std::memory_order_release);
  const std::uint32_t start = platform::MillisecondClock();
  for (;;) {
    if (finished_.load(std::memory_order_acquire)) {
      thread_.join();
      running_ = false;
      return true;
    }
    if (platform::MillisecondClock() - start > timeoutMs) {
      // Stuck in a task. It still may touch its object, the table and this
      // record, so nothing of that may be freed; the thread ends by itself
      // once the task returns, since the stop request stays set.
      thread_.detach();
      running_ = false;
      abandoned_ = true;
      return false;
    }
    platform::SleepMilliseconds(1);
  }
}

void CTaskWorker::ThreadMain() {
  platform::NameCurrentThread("skyloom-worker");
  PrepareThreadForCrashReports();
  SeedRandom(seed_);
  while (!StopRequested()) {
    platform::SleepMilliseconds(10);
    if (StopRequested()) break;
    if (held_.load(std::memory_order_acquire)) continue;
    int slot = 0;
    CBackgroundTask* task = nullptr;
    for (; slot < kSlotCount; ++slot) {
      task = slots_[slot].load(std::memory_order_acquire);
      if (task != nullptr) break;
    }
    if (task == nullptr) continue;
    task->RunBackgroundTask();
    // At shutdown the slot stays as it is: the table is not looked at again.
    if (StopRequested()) break;
    slots_[slot].store(nullptr, std::memory_order_release);
    taskCount_.fetch_sub(1, std::memory_order_release);
  }
  // The last touch of this record; StopWorker may return as soon as it is seen.
  finished_.store(true, std::memory_order_release);
}
