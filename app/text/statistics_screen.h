#pragma once

// The developer's statistics screen: object counts, the texture worker, memory
// and texture residency, printed from the top of the window (see print_line.h).

// What the screen shows of the scene itself; the scene fills it in.
struct SceneStatistics {
  int sceneNumber = 0;
  const char* disabledElementName = "";
  const char* ringsDescription = nullptr;   // null: there is no rings object
  const char* planetDescription = nullptr;  // null: no first planet, or it has no description
};

void DrawStatisticsScreen(const SceneStatistics& scene);

// The process's virtual address space in bytes: its limit, and what of it is
// not in use yet.
struct VirtualMemoryStatus {
  unsigned long long total = 0;
  unsigned long long available = 0;
};
VirtualMemoryStatus CurrentVirtualMemory();
