#pragma once
#include <cstdint>

namespace platform {

// Takes a window of another process off the screen (unmaps it), which also
// ends any keyboard or pointer grab that process holds on it. Used for the
// windows of a saver that failed, so that its report can be seen and
// answered. Ignores 0 and windows that are gone.
void HideForeignWindow(std::uint64_t windowId);

}  // namespace platform
