#include "platform/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform {

void UseOnlyAnnouncedSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && address[0] != '\0') return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat socket {};
  if (runtime != nullptr && runtime[0] == '/' && stat((std::string(runtime) + "/bus").c_str(), &socket) == 0 &&
      S_ISSOCK(socket.st_mode))
    return;
  // A transport no library knows: connecting fails at once, and nothing is
  // launched in its place.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace platform
