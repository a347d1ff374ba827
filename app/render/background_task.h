#pragma once

// What the background worker runs: something that fills its own pixel buffer
// off the main thread. Scene objects with generated textures implement it.
class CBackgroundTask {
 public:
  // Runs on the worker thread. Touches only the implementer's own buffer and
  // generation state; ends with its job's MarkGenerated. Long tasks poll the
  // worker's StopRequested between steps and return early when it is set
  // (MarkGenerated still follows).
  virtual void RunBackgroundTask() = 0;

 protected:
  // Never deleted through this interface: the scene registry owns the objects.
  ~CBackgroundTask() = default;
};
