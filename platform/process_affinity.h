#pragma once

namespace platform {

// Restricts every thread of the process, present and future, to the first
// processor.
void RestrictToFirstProcessor();

}  // namespace platform
