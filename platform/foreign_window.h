#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Takes a window of another process off the screen (unmaps it), which also
// ends any keyboard or pointer grab that process holds on it. Used for the
// windows of a saver that failed, so that its report can be seen and
// answered. Ignores 0 and windows that are gone. On Windows the window's own
// thread is asked to hide it (SW_HIDE), without waiting for it.
void HideForeignWindow(std::uint64_t windowId);

// The outermost windows that name `processId` as their owner (_NET_WM_PID),
// anywhere in the window tree: a window inside one of them is not listed
// again. Empty without a display. On Windows: the process's visible top-level
// windows, as HWND values.
std::vector<std::uint64_t> WindowsOfProcess(int processId);

}  // namespace platform
