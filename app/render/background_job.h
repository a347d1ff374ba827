#pragma once
#include <atomic>

// The hand-over flags of one object whose texture is built on the worker.
//   Queued     the object is in the task table or being worked on
//   Generated  the worker has finished the pixels; they wait for an upload
//   Requested  the object wants the generated pixels as its texture
//   Ready      the texture holds uploaded pixels and may be drawn
// Queued is set by the main thread and cleared by the worker; Generated is set
// by the worker and cleared by the main thread; Requested and Ready belong to
// the main thread. The pixel buffer is the worker's while Queued is set and
// Generated clear, and the main thread's while Generated is set.
class CBackgroundJob {
 public:
  // Main thread: a new scene wants new pixels; draw nothing until they are in.
  void Request() {
    requested_.store(true, std::memory_order_relaxed);
    ready_.store(false, std::memory_order_relaxed);
  }
  // Main thread, just before the object goes into the task table.
  void MarkQueued() { queued_.store(true, std::memory_order_relaxed); }
  // Worker, after the last write to the pixel buffer. Generated goes first and
  // with release, so the buffer is complete before anyone sees it; Queued is
  // cleared after it, so the main thread never sees both flags clear while the
  // worker is still finishing (it would queue the object a second time and let
  // the worker overwrite pixels that are being uploaded).
  void MarkGenerated() {
    generated_.store(true, std::memory_order_release);
    queued_.store(false, std::memory_order_release);
  }
  // Main thread, after the upload.
  void MarkUploaded() {
    generated_.store(false, std::memory_order_relaxed);
    requested_.store(false, std::memory_order_relaxed);
    ready_.store(true, std::memory_order_relaxed);
  }

  // Main thread: neither Queued nor Generated. Queued is read first: once it is
  // seen clear, the Generated set before it is seen too.
  bool NeedsQueueing() const {
    return !queued_.load(std::memory_order_acquire) && !generated_.load(std::memory_order_acquire);
  }
  // Main thread: Requested and Generated; the acquire makes the worker's pixels
  // visible before they are read.
  bool NeedsUpload() const {
    return requested_.load(std::memory_order_relaxed) && generated_.load(std::memory_order_acquire);
  }
  bool IsReady() const { return ready_.load(std::memory_order_relaxed); }

  // For the statistics and tests: where the job stands.
  bool IsQueued() const { return queued_.load(std::memory_order_acquire); }
  bool IsGenerated() const { return generated_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> queued_{false};
  std::atomic<bool> generated_{false};
  std::atomic<bool> requested_{false};
  std::atomic<bool> ready_{false};
};
