#include "launcher/launcher.h"

#include <cstdio>

#include "common/product_info.h"
#include "launcher/launcher_arguments.h"
#include "platform/process.h"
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
  switch (ChooseLauncherAction(std::vector<std::string>(argv + 1, argv + argc))) {
    case LauncherAction::kConfigure:
      // The dialog outlives the launcher, which ends at once.
      platform::StartDetachedProcess({SaverPathFor(platform::ProgramPath()), "/c"});
      break;
    case LauncherAction::kHomePage:
      platform::OpenWithDefaultHandlerAndWait(HomePageAddress(), kHandOverTimeoutMs);
      break;
    case LauncherAction::kNothing:
      break;
  }
  return 0;
}
