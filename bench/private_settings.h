#pragma once

// Benchmarks run with settings of their own, never the user's. Settings load
// when a program starts, so the first call starts this program afresh with a
// new private settings folder (holding the given scene interval text, if any)
// and does not return; in the restarted program it returns at once.
void RestartWithPrivateSettings(char** argv, const char* sceneIntervalText = nullptr);
