#pragma once

// Whether the current renderer draws a smoothed point as a hard-edged disc:
// full colour at every pixel whose centre lies within the point's radius (one
// pixel for points up to two pixels across, else half the point size) and
// nothing elsewhere. llvmpipe does, and turns each such point into two
// triangles of its own to do it, which costs it far more than a point sprite
// of the same disc (see DiscSprites). The first call looks; later calls answer
// the same.
bool SmoothPointsAreDiscs();

// The look itself, on the current context: a smoothed point 3.3 and one 1.3
// pixels across, each centred on a pixel corner in the bottom-left 16 × 8
// pixels of the viewport, read back from the drawing buffer. Those pixels are
// put back as they were and the rest of the state is left alone.
bool LookWhetherSmoothPointsAreDiscs();

// The radius in pixels of a smoothed point drawn as such a disc.
float SmoothPointRadius(float pointSize);
