#pragma once

namespace platform {

// D-Bus libraries that find no session bus start one of their own for the X
// display (dbus-launch), which outlives the program that asked, or fail and
// leak when they cannot. After this call the process and the programs it
// starts use the bus the session announces (DBUS_SESSION_BUS_ADDRESS, or the
// per-user socket in XDG_RUNTIME_DIR) and otherwise do without one. Call it
// before any thread starts: it may set an environment variable. Windows has no
// session bus, and there the call does nothing.
void UseOnlyAnnouncedSessionBus();

}  // namespace platform
