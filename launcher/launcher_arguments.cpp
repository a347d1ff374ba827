/*
 * Turns the launcher's arguments into an action by substring search, and picks the saver path
 * beside the launcher or below its prefix.
 */
#include "launcher/launcher_arguments.h"

#include <unistd.h>

LauncherAction ChooseLauncherAction(const std::vector<std::string>& arguments) {
  std::string commandLine;
  for (std::size_t i = 0; i < arguments.size(); ++i) commandLine += (i > 0 ? " " : "") + arguments[i];
  // Tested first, so "-config" wins when both options appear.
  if (commandLine.find("-config") != std::string::npos) return LauncherAction::kConfigure;
  if (commandLine.find("-homepage") != std::string::npos) return LauncherAction::kHomePage;
  return LauncherAction::kNothing;
}

std::string SaverPathFor(const std::string& launcherPath) {
  // A path without '/' gives npos, and npos + 1 wraps to 0, so the folder is then empty.
  const std::string folder = launcherPath.substr(0, launcherPath.rfind('/') + 1);
  const std::string beside = folder + "skyloom";
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return folder + "../lib/skyloom/skyloom";
}
