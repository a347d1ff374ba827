#pragma once
#include <cstdint>

// The saver's start-up for a scene drawn offscreen: an OpenGL context of the
// given size made current, the start-up's settings-driven steps, the generator
// seeded with `seed` (also the Seed setting, for the worker) and SceneInit,
// which creates the objects and generates the first scene. The texture worker
// is held (see CTaskWorker::HoldTasks) before it starts, so no task has run
// yet on return. False after saying why on stderr.
bool StartLabScene(const char* command, std::uint32_t seed, int width, int height);
