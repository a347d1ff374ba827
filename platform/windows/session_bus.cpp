#include "platform/session_bus.h"

namespace platform {

// Windows has no session bus for a library to start.
void UseOnlyAnnouncedSessionBus() {}

}  // namespace platform
