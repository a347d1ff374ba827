#include "launcher/launcher.h"

#include <cstdio>

#include "common/product_info.h"
#include "launcher/launcher_arguments.h"
#include "platform/process.h"
#include "platform/program_arguments.h"
#include "platform/saver_configuration.h"
#include "platform/system_info.h"

namespace {

// The launcher ends right after asking for the home page. It waits until the
// browser has the request, which for one the desktop starts through D-Bus may
// take its start-up; a bus that never answers lets it go after this long.
const int kHandOverTimeoutMs = 30000;

}  // namespace

std::string HomePageAddress() {
  char address[300];
  std::snprintf(address, sizeof address, "http://www.%s/", kProductInfo.webDomain);
  return address;
}

int RunLauncher(int argc, char** argv) {
  std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  switch (ChooseLauncherAction(arguments)) {
    case LauncherAction::kConfigure:
      platform::OpenSaverConfiguration(SaverPathFor(platform::ProgramPath()),
                                       std::string(kProductInfo.productName) + ".scr");
      break;
    case LauncherAction::kHomePage:
      platform::OpenWithDefaultHandlerAndWait(HomePageAddress(), kHandOverTimeoutMs);
      break;
    case LauncherAction::kNothing:
      break;
  }
  return 0;
}
