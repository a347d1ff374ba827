// skyloom-launcher [-config | -homepage]
#include "launcher/launcher.h"
#include "platform/session_bus.h"

// The bus call comes first, before RunLauncher can open anything.
int main(int argc, char** argv) {
  platform::UseOnlyAnnouncedSessionBus();
  return RunLauncher(argc, argv);
}
