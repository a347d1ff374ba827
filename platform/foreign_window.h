#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Takes a window of another process off the screen (unmaps it), which also
// ends any keyboard or pointer grab that process holds on it. Used for the
// windows of a saver that failed, so that its report can be seen and
// answered. Ignores 0 and windows that are gone.
void HideForeignWindow(std::uint64_t windowId);

// The outermost windows that name `processId` as their owner (_NET_WM_PID),
// anywhere in the window tree: a window inside one of them is not listed
// again. Empty without a display.
std::vector<std::uint64_t> WindowsOfProcess(int processId);

}  // namespace platform
