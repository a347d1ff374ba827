#pragma once
#include <string>

// The installation folder the AppDir setting names, as an absolute path
// without trailing separators (a root keeps its own: "/", or "C:\" on
// Windows): a relative setting counts from the program's own folder, never
// from the current directory. Empty when the setting is empty.
std::string AppDirFolder();
