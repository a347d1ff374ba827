/*
 * Keeps frame times in a fixed array used as a ring whose active length is set separately.
 * RecordFrameTime writes at the index and wraps at that length.
 */
#include "app/text/frame_time_history.h"

namespace {

struct FrameTimeHistory {
  float samples[kMaxFrameTimeSamples] = {};
  int writeIndex = 0;
  int length = 0;
};

FrameTimeHistory g_history;

}  // namespace

void SetFrameTimeHistoryLength(int windowWidth) {
  // A width of 1920 keeps 1280 samples, and a negative width keeps none.
  int length = windowWidth < kMaxFrameTimeSamples ? windowWidth : kMaxFrameTimeSamples;
  if (length < 0) length = 0;
  g_history.length = length;
  // After a shrink the index could lie outside the ring, so it restarts at 0.
  if (g_history.writeIndex >= length) g_history.writeIndex = 0;
}

void RecordFrameTime(double seconds) {
  if (g_history.length <= 0) return;
  g_history.samples[g_history.writeIndex] = static_cast<float>(seconds);
  g_history.writeIndex += 1;
  if (g_history.writeIndex >= g_history.length) g_history.writeIndex = 0;
}

int FrameTimeHistoryLength() { return g_history.length; }
int FrameTimeWriteIndex() { return g_history.writeIndex; }
// There is no range check here: the index must lie in 0 .. kMaxFrameTimeSamples − 1.
float FrameTimeSample(int index) { return g_history.samples[index]; }
