#pragma once

// The start-up shared by the saver window and the configuration dialog. Ends
// the process when the resource library is missing.
void StartupCommon();

inline constexpr unsigned long long kLowMemoryBytes = 78643200ull;  // 75 MiB
