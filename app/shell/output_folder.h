#pragma once
#include <string>

// Where a file the program makes for the user goes (a screenshot, the
// wallpaper picture): the installation folder `appDir` (AppDirFolder) when it
// is set and files can be created in it, else `userFolder`, the user's own
// folder for that kind of file. An installed copy usually lies where a
// standard user may not write, and its files must not be lost there. With no
// user folder known, `appDir` as it is: the attempt to write then tells why it
// failed.
std::string ChooseOutputFolder(const std::string& appDir, const std::string& userFolder);
