// The background worker and the hand-over of pixels through CBackgroundJob.
// Also built with ThreadSanitizer (task_worker_tsan_test), which fails on any
// data race the flags and slots should have ordered.
//
// Every wait polls a condition with a generous timeout; tasks that must stay
// busy are held by a flag that only the test releases.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/render/background_job.h"
#include "app/render/task_worker.h"
#include "common/random_generator.h"
#include "tests/support/run_program.h"
#include "tests/unit/reference_generator.h"

namespace {

constexpr double kPatience = 20.0;  // seconds

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Names of the tasks in the order the worker ran them. Written by the worker
// only; the count is published with release.
class RunLog {
 public:
  void Add(char name) {
    const int n = count_.load(std::memory_order_relaxed);
    names_[n] = name;
    count_.store(n + 1, std::memory_order_release);
  }
  int Count() const { return count_.load(std::memory_order_acquire); }
  std::string Names() const { return std::string(names_, static_cast<size_t>(Count())); }

 private:
  char names_[64] = {};
  std::atomic<int> count_{0};
};

class LoggedTask : public CBackgroundTask {
 public:
  enum Hold { kNone, kUntilReleased, kUntilStopRequested };
  LoggedTask(const CTaskWorker& worker, RunLog& log, char name, Hold hold = kNone)
      : worker_(worker), log_(log), name_(name), held_(hold != kNone), hold_(hold) {}

  void RunBackgroundTask() override {
    started_.store(true, std::memory_order_release);
    while (held_.load(std::memory_order_acquire)) {
      if (hold_ == kUntilStopRequested && worker_.StopRequested()) {
        sawStop_.store(true, std::memory_order_relaxed);
        break;
      }
      Nap();
    }
    log_.Add(name_);
  }
  void Release() { held_.store(false, std::memory_order_release); }
  bool Started() const { return started_.load(std::memory_order_acquire); }
  bool SawStop() const { return sawStop_.load(std::memory_order_relaxed); }

 private:
  const CTaskWorker& worker_;
  RunLog& log_;
  const char name_;
  std::atomic<bool> held_;
  const Hold hold_;
  std::atomic<bool> started_{false};
  std::atomic<bool> sawStop_{false};
};

TEST(TaskWorker, FillsFromTheTopAndRunsTheLowestSlotFirst) {
  CTaskWorker worker;
  RunLog log;
  LoggedTask gate(worker, log, 'G', LoggedTask::kUntilReleased);
  LoggedTask a(worker, log, 'A'), b(worker, log, 'B'), d(worker, log, 'D');
  LoggedTask c(worker, log, 'C', LoggedTask::kUntilReleased);
  ASSERT_TRUE(worker.StartWorker(1));

  EXPECT_EQ(worker.EnqueueTask(&gate), 1);  // slot 199
  ASSERT_TRUE(WaitUntil([&] { return gate.Started(); }, kPatience));
  EXPECT_EQ(worker.EnqueueTask(&a), 2);  // 198
  EXPECT_EQ(worker.EnqueueTask(&b), 3);  // 197
  EXPECT_EQ(worker.EnqueueTask(&c), 4);  // 196
  gate.Release();
  // The last queued runs first. Once C runs, the gate's slot is free again and
  // D takes it, the highest slot, so D runs after A.
  ASSERT_TRUE(WaitUntil([&] { return c.Started(); }, kPatience));
  EXPECT_EQ(worker.TaskCount(), 3);
  EXPECT_EQ(worker.EnqueueTask(&d), 4);
  c.Release();
  ASSERT_TRUE(WaitUntil([&] { return log.Count() == 5; }, kPatience)) << log.Names();
  EXPECT_EQ(log.Names(), "GCBAD");
  ASSERT_TRUE(WaitUntil([&] { return worker.TaskCount() == 0; }, kPatience));
  EXPECT_EQ(worker.PeakCount(), 4) << "the peak never decreases";
  EXPECT_TRUE(worker.StopWorker());
}

// The count goes up before the worker can see the task: a task that runs is
// always counted, however quickly the worker takes it, so the count never dips
// below zero and the peak never misses it.
TEST(TaskWorker, ARunningTaskIsAlwaysCounted) {
  class CountingTask : public CBackgroundTask {
   public:
    explicit CountingTask(const CTaskWorker& worker) : worker_(worker) {}
    void RunBackgroundTask() override {
      seen_.store(worker_.TaskCount(), std::memory_order_relaxed);
      done_.store(true, std::memory_order_release);
    }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    int Seen() const { return seen_.load(std::memory_order_relaxed); }

   private:
    const CTaskWorker& worker_;
    std::atomic<int> seen_{-1};
    std::atomic<bool> done_{false};
  };
  for (int round = 0; round < 20; ++round) {
    CTaskWorker worker;
    ASSERT_TRUE(worker.StartWorker(1));
    CountingTask task(worker);
    worker.EnqueueTask(&task);
    ASSERT_TRUE(WaitUntil([&] { return task.Done(); }, kPatience));
    EXPECT_GE(task.Seen(), 1) << "round " << round;
    EXPECT_EQ(worker.PeakCount(), 1);
    ASSERT_TRUE(WaitUntil([&] { return worker.TaskCount() == 0; }, kPatience));
    EXPECT_TRUE(worker.StopWorker());
  }
}

TEST(TaskWorker, TheTwoHundredAndFirstTaskIsRefused) {
  CTaskWorker worker;  // not started: the table works without a thread
  RunLog log;
  LoggedTask task(worker, log, 'T');
  for (int i = 1; i <= CTaskWorker::kSlotCount; ++i) ASSERT_EQ(worker.EnqueueTask(&task), i);
  EXPECT_EQ(worker.EnqueueTask(&task), -1);
  EXPECT_EQ(worker.EnqueueTask(nullptr), -1);
  EXPECT_EQ(worker.TaskCount(), 200);
  EXPECT_EQ(worker.PeakCount(), 200);
}

TEST(TaskWorker, StartAndStopAreSafeToRepeat) {
  CTaskWorker worker;
  EXPECT_TRUE(worker.StopWorker()) << "no worker: nothing to do";
  ASSERT_TRUE(worker.StartWorker(1));
  EXPECT_TRUE(worker.Running());
  EXPECT_FALSE(worker.StartWorker(2)) << "one worker at a time";
  EXPECT_TRUE(worker.StopWorker());
  EXPECT_FALSE(worker.Running());
  EXPECT_TRUE(worker.StopWorker()) << "a second stop is harmless";
  ASSERT_TRUE(worker.StartWorker(3));
  EXPECT_FALSE(worker.StopRequested()) << "a new start clears the old stop request";
  EXPECT_TRUE(worker.StopWorker());
}

TEST(TaskWorker, StopCutsTheRunningTaskShortAndRunsNoOther) {
  CTaskWorker worker;
  RunLog log;
  LoggedTask longTask(worker, log, 'L', LoggedTask::kUntilStopRequested);
  LoggedTask next(worker, log, 'N');
  ASSERT_TRUE(worker.StartWorker(1));
  worker.EnqueueTask(&longTask);
  ASSERT_TRUE(WaitUntil([&] { return longTask.Started(); }, kPatience));
  worker.EnqueueTask(&next);
  EXPECT_TRUE(worker.StopWorker());
  EXPECT_TRUE(longTask.SawStop());
  EXPECT_EQ(log.Names(), "L");
  EXPECT_EQ(worker.TaskCount(), 2) << "at shutdown the finished task's slot is left as it is";
}

TEST(TaskWorker, AStuckWorkerIsAbandonedNotFreed) {
  CTaskWorker worker;
  RunLog log;
  LoggedTask stuck(worker, log, 'S', LoggedTask::kUntilReleased);  // ignores the stop request
  LoggedTask later(worker, log, 'X');
  ASSERT_TRUE(worker.StartWorker(1));
  worker.EnqueueTask(&stuck);
  ASSERT_TRUE(WaitUntil([&] { return stuck.Started(); }, kPatience));

  EXPECT_FALSE(worker.StopWorker(50)) << "the worker outlived its timeout: nothing may be freed";
  EXPECT_FALSE(worker.Running());
  EXPECT_FALSE(worker.StopWorker()) << "still alive";
  EXPECT_FALSE(worker.StartWorker(2)) << "a second worker would share the table with the stuck one";
  worker.EnqueueTask(&later);

  stuck.Release();
  ASSERT_TRUE(WaitUntil([&] { return worker.StopWorker(); }, kPatience)) << "it ends once its task returns";
  EXPECT_EQ(log.Names(), "S") << "and takes no further task";
  ASSERT_TRUE(worker.StartWorker(3));
  EXPECT_TRUE(worker.StopWorker());
}

class DrawingTask : public CBackgroundTask {
 public:
  void RunBackgroundTask() override {
    for (int& d : draws_) d = RandomDraw();
    done_.store(true, std::memory_order_release);
  }
  bool Done() const { return done_.load(std::memory_order_acquire); }
  const int* Draws() const { return draws_; }

 private:
  int draws_[3] = {};
  std::atomic<bool> done_{false};
};

TEST(TaskWorker, TasksDrawFromTheWorkersOwnSequence) {
  SeedRandom(5);
  EXPECT_EQ(RandomDraw(), ReferenceDraw(5, 0));
  CTaskWorker worker;
  DrawingTask task;
  ASSERT_TRUE(worker.StartWorker(2024));
  worker.EnqueueTask(&task);
  ASSERT_TRUE(WaitUntil([&] { return task.Done(); }, kPatience));
  EXPECT_TRUE(worker.StopWorker());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(task.Draws()[k], ReferenceDraw(2024, k));
  EXPECT_EQ(RandomDraw(), ReferenceDraw(5, 1)) << "the main thread's sequence goes on undisturbed";
}

// An object with a texture built on the worker, as scene objects do it: its
// Update is the per-frame main-thread side, RunBackgroundTask the worker side.
class TexturedObject : public CBackgroundTask {
 public:
  static constexpr int kPixels = 4096;

  void RunBackgroundTask() override {
    inTask_.store(true, std::memory_order_release);
    ++generation_;
    // Half the buffer, a pause while held, the other half: an early read would
    // find a torn buffer.
    for (int i = 0; i < kPixels / 2; ++i) pixels_[i] = generation_;
    while (hold_.load(std::memory_order_acquire)) Nap();
    for (int i = kPixels / 2; i < kPixels; ++i) pixels_[i] = generation_;
    inTask_.store(false, std::memory_order_release);
    job.MarkGenerated();
  }

  void Update(CTaskWorker& worker) {
    if (job.NeedsQueueing()) {
      job.MarkQueued();
      worker.EnqueueTask(this);
    }
    if (job.NeedsUpload()) {
      uploaded = pixels_[0];
      for (int p : pixels_) torn = torn || p != uploaded;
      job.MarkUploaded();
    }
  }

  void Hold(bool on) { hold_.store(on, std::memory_order_release); }
  bool InTask() const { return inTask_.load(std::memory_order_acquire); }

  CBackgroundJob job;
  int uploaded = 0;  // the generation shown, 0 for none
  bool torn = false;

 private:
  int pixels_[kPixels] = {};
  int generation_ = 0;  // worker only
  std::atomic<bool> hold_{false};
  std::atomic<bool> inTask_{false};
};

TEST(BackgroundJob, FlagsOfTheHandOver) {
  CBackgroundJob job;
  EXPECT_TRUE(job.NeedsQueueing());
  EXPECT_FALSE(job.NeedsUpload());
  EXPECT_FALSE(job.IsReady());
  job.MarkQueued();
  EXPECT_FALSE(job.NeedsQueueing());
  job.MarkGenerated();
  EXPECT_FALSE(job.NeedsQueueing()) << "generated pixels wait for their upload";
  EXPECT_FALSE(job.NeedsUpload()) << "nobody asked for them yet";
  job.Request();
  EXPECT_TRUE(job.NeedsUpload());
  job.MarkUploaded();
  EXPECT_TRUE(job.IsReady());
  EXPECT_FALSE(job.NeedsUpload());
  EXPECT_TRUE(job.NeedsQueueing()) << "the next generation starts at once";
  job.Request();
  EXPECT_FALSE(job.IsReady()) << "a new scene draws nothing until its pixels are in";
}

TEST(BackgroundJob, ObjectsStayOneGenerationAhead) {
  CTaskWorker worker;
  TexturedObject object;
  ASSERT_TRUE(worker.StartWorker(1));
  auto frame = [&] { object.Update(worker); };

  object.job.Request();
  ASSERT_TRUE(WaitUntil([&] { frame(); return object.job.IsReady(); }, kPatience));
  EXPECT_EQ(object.uploaded, 1);
  frame();
  EXPECT_FALSE(object.job.NeedsQueueing()) << "queued again on the frame after the upload";

  // The next generation waits, finished, until a new scene asks for it.
  ASSERT_TRUE(WaitUntil([&] { return object.job.IsGenerated(); }, kPatience));
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(object.uploaded, 1);
  EXPECT_TRUE(object.job.IsReady());
  object.job.Request();
  frame();
  EXPECT_EQ(object.uploaded, 2) << "uploaded on the very next frame";
  EXPECT_TRUE(object.job.IsReady());

  // A new scene while the next generation is still being computed.
  object.Hold(true);
  frame();
  ASSERT_TRUE(WaitUntil([&] { return object.InTask(); }, kPatience));
  object.job.Request();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FALSE(object.job.IsReady());
  EXPECT_EQ(object.uploaded, 2);
  object.Hold(false);
  ASSERT_TRUE(WaitUntil([&] { return object.job.IsGenerated(); }, kPatience));
  frame();
  EXPECT_EQ(object.uploaded, 3) << "uploaded on the first frame after the generation finished";
  EXPECT_TRUE(object.job.IsReady());
  EXPECT_FALSE(object.torn);

  EXPECT_TRUE(worker.StopWorker());
}

}  // namespace
