// The hand-over flags seen from an interrupt at every instruction boundary of
// the worker's side: between queueing and the finished pixels, the object is
// never seen with both Queued and Generated clear (the main thread would queue
// it a second time and let the worker overwrite pixels being uploaded).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>

#include "app/render/background_job.h"

namespace {

CBackgroundJob g_job;
volatile sig_atomic_t g_handing = 0;  // the worker's hand-over is under way
volatile sig_atomic_t g_samples = 0;
volatile sig_atomic_t g_seenUnqueued = 0;

void Sample(int) {
  ++g_samples;
  if (g_handing && g_job.NeedsQueueing()) g_seenUnqueued = 1;
}

TEST(BackgroundJob, IsNeverFreeToQueueWhileTheWorkerHandsItOver) {
  struct sigaction action = {};
  action.sa_handler = Sample;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ASSERT_EQ(sigaction(SIGALRM, &action, nullptr), 0);
  itimerval every = {{0, 50}, {0, 50}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
  // Thousands of interrupts, each landing somewhere in the loop below: a window
  // of one instruction is hit many times over.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (g_samples < 5000 && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 1000; ++i) {
      g_job.Request();
      g_job.MarkQueued();
      std::atomic_signal_fence(std::memory_order_seq_cst);
      g_handing = 1;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      g_job.MarkGenerated();
      std::atomic_signal_fence(std::memory_order_seq_cst);
      g_handing = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      g_job.MarkUploaded();
    }
  }
  itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  EXPECT_GE(g_samples, 5000);
  EXPECT_EQ(g_seenUnqueued, 0) << "Queued was cleared before Generated was set";
}

}  // namespace
