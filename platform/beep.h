#pragma once

namespace platform {

// The default system beep: the X bell of the saver's display, or the terminal
// bell when there is no display connection.
void Beep();

}  // namespace platform
