#include "launcher/launcher.h"

#include <unistd.h>

#include <cstdio>

#include "common/product_info.h"
#include "platform/process.h"
#include "platform/system_info.h"

LauncherAction ChooseLauncherAction(const std::string& commandLine) {
  if (commandLine.find("-config") != std::string::npos) return LauncherAction::kConfigure;
  if (commandLine.find("-homepage") != std::string::npos) return LauncherAction::kHomePage;
  return LauncherAction::kNothing;
}

std::string SaverPathFor(const std::string& launcherPath) {
  const std::string folder = launcherPath.substr(0, launcherPath.rfind('/') + 1);
  const std::string beside = folder + "skyloom";
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return folder + "../lib/skyloom/skyloom";
}

std::string HomePageAddress() {
  char address[300];
  std::snprintf(address, sizeof address, "http://www.%s/", kProductInfo.webDomain);
  return address;
}

int RunLauncher(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  switch (ChooseLauncherAction(commandLine)) {
    case LauncherAction::kConfigure:
      // The dialog outlives the launcher, which ends at once.
      platform::StartDetachedProcess({SaverPathFor(platform::ProgramPath()), "/c"});
      break;
    case LauncherAction::kHomePage:
      platform::OpenWithDefaultHandler(HomePageAddress());
      break;
    case LauncherAction::kNothing:
      break;
  }
  return 0;
}
