#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "app/render/background_task.h"

// The one background thread. It runs the pixel generation of scene objects
// while the main thread draws, and never touches OpenGL. Hand-over works through
// a fixed table of task slots and the objects' CBackgroundJob flags, without
// locks: the main thread fills slots from the top (199 down), the worker takes
// the lowest occupied slot, one task per 10 ms.
class CTaskWorker {
 public:
  static constexpr int kSlotCount = 200;
  static constexpr std::uint32_t kStopTimeoutMs = 5000;

  // A worker never stopped is left running to the end of the process.
  ~CTaskWorker();

  // Empties the table and starts the thread, which seeds its own generator with
  // `seed`. False, with nothing started, when a worker runs already, when an
  // abandoned worker (see StopWorker) has not ended yet, or when the system
  // refuses a thread.
  bool StartWorker(std::uint32_t seed);

  // Main thread. Stores the task in the highest empty slot and answers the new
  // task count, or −1 (nothing queued) when the table is full or the task null.
  int EnqueueTask(CBackgroundTask* task);

  // Main thread, before any object in the table may be destroyed. Sets the stop
  // request and waits for the worker to end. A thread cannot be killed safely,
  // so a worker still running after `timeoutMs` is abandoned instead: it is
  // left to end on its own, and the answer is false. Only a true answer allows
  // freeing what tasks touch; after false the caller must leave the objects
  // alone and let the process end. With no worker running, answers whether an
  // abandoned one has ended by now (true when there never was one).
  bool StopWorker(std::uint32_t timeoutMs = kStopTimeoutMs);

  // For tasks: true once a stop has been requested; they cut their work short.
  bool StopRequested() const { return stopRequest_.load(std::memory_order_acquire); }

  // While held, the worker takes no new task (one already running finishes).
  // A render that must come out the same every time holds it while a frame
  // queues its tasks, so that they run in the same order whatever the timing.
  void HoldTasks(bool hold) { held_.store(hold, std::memory_order_release); }

  int TaskCount() const { return taskCount_.load(std::memory_order_acquire); }
  int PeakCount() const { return peakCount_; }
  bool Running() const { return running_; }

 private:
  void ThreadMain();

  std::atomic<CBackgroundTask*> slots_[kSlotCount] = {};
  std::atomic<int> taskCount_{0};
  int peakCount_ = 0;  // main thread only
  std::atomic<bool> stopRequest_{false};
  std::atomic<bool> held_{false};
  std::uint32_t seed_ = 0;
  std::thread thread_;
  bool running_ = false;    // a thread was started and not yet stopped or abandoned
  bool abandoned_ = false;  // the last thread outlived its stop timeout
  std::atomic<bool> finished_{true};
};

extern CTaskWorker g_taskWorker;
