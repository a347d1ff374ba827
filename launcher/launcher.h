#pragma once
#include <string>

// skyloom-launcher: lets desktop entries and shortcuts open the saver's
// configuration or the maker's home page, then ends at once.

enum class LauncherAction { kNothing, kConfigure, kHomePage };

// The options are found by a case-sensitive search anywhere in the command
// line, so order and surroundings do not matter; "-config" wins over
// "-homepage".
LauncherAction ChooseLauncherAction(const std::string& commandLine);

// The saver beside the launcher (a build folder) or, in an installed system, in
// the program folder lib/skyloom below the launcher's prefix.
std::string SaverPathFor(const std::string& launcherPath);

// "http://www.<web domain>/".
std::string HomePageAddress();

// Carries out the request of the arguments; always answers 0, and reports
// nothing: what cannot be opened is left to the desktop.
int RunLauncher(int argc, char** argv);
