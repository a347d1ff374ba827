#pragma once
#include <cstdint>

namespace platform {
struct HostWindow;
struct GlContext;
}  // namespace platform

// The saver's shell state: its windows, the start-up facts, and the OpenGL
// window's state. One instance each, main thread only.
struct ShellState {
  platform::HostWindow* mainWindow = nullptr;
  platform::HostWindow* glWindow = nullptr;
  bool preview = false;
  bool lowDetail = false;          // the LowDetail setting as it was at start-up
  std::uint64_t memoryAtStart = 0; // available physical memory when the process started
};

struct GlWindowState {
  platform::GlContext* context = nullptr;
  bool hardwareAccelerated = true;
  bool firstFrame = true;
  bool savedPowerOff = false;
  bool savedLowPower = false;
  bool autoClosePending = true;
  bool wireframe = false;
};

extern ShellState g_shell;
extern GlWindowState g_glWindow;

// Developer mode: on when the SDC setting holds the developer code.
bool DeveloperMode();
inline constexpr int kDeveloperCode = 571;
