#pragma once

// The real frame times of the last frames, for the frame-time histogram: a ring
// of up to kMaxFrameTimeSamples seconds, one per pixel column of the window.
// Main thread only.

inline constexpr int kMaxFrameTimeSamples = 1280;

// Sets the number of samples kept: the window width, at most
// kMaxFrameTimeSamples. Called once when the OpenGL state is set up.
void SetFrameTimeHistoryLength(int windowWidth);
// Stores the frame time at the write index and moves the index on, back to 0
// at the end of the ring. Does nothing while the length is 0.
void RecordFrameTime(double seconds);

int FrameTimeHistoryLength();
// Samples 0 .. write index − 1 are the ones of the current sweep.
int FrameTimeWriteIndex();
float FrameTimeSample(int index);
