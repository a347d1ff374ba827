/*
 * Plays the system's default alert sound through MessageBeep.
 */
#include "platform/beep.h"

#include <windows.h>

namespace platform {

void Beep() { MessageBeep(MB_OK); }

}  // namespace platform
