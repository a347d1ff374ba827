#pragma once

namespace platform {

// The default system beep: on Linux the X bell of the saver's display, or the
// terminal bell when there is no display connection; on Windows the default
// sound.
void Beep();

}  // namespace platform
