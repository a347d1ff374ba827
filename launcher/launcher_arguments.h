#pragma once
#include <string>
#include <vector>

// What the launcher makes of its arguments and its own path.

enum class LauncherAction { kNothing, kConfigure, kHomePage };

// The options are found by a case-sensitive search anywhere in the command
// line (the arguments joined by spaces), so order and surroundings do not
// matter; "-config" wins over "-homepage".
LauncherAction ChooseLauncherAction(const std::vector<std::string>& arguments);

// The saver beside the launcher (a build folder) or, in an installed system, in
// the program folder lib/skyloom below the launcher's prefix. (On Windows the
// launcher opens the screen saver file Skyloom.scr instead.)
std::string SaverPathFor(const std::string& launcherPath);
