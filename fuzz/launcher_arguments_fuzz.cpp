// Fuzz target: the launcher's reading of its arguments and of its own path.
// The input is split at zero bytes: the launcher's path, then the arguments.
// Anything is answered without a fault; the saver's path starts with the
// launcher's folder and names the saver.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/argument_pieces.h"
#include "launcher/launcher_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces = SplitAtZeroBytes(data, size, 9);
  const std::string launcherPath = pieces[0];
  pieces.erase(pieces.begin());

  const LauncherAction action = ChooseLauncherAction(pieces);
  if (action != LauncherAction::kNothing && action != LauncherAction::kConfigure &&
      action != LauncherAction::kHomePage)
    std::abort();

  const std::string saver = SaverPathFor(launcherPath);
  const std::string folder = launcherPath.substr(0, launcherPath.rfind('/') + 1);
  if (saver.compare(0, folder.size(), folder) != 0) std::abort();
  if (saver.size() < 7 || saver.compare(saver.size() - 7, 7, "skyloom") != 0) std::abort();
  return 0;
}
