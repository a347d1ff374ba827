#pragma once
#include <string>

// The installation folder the AppDir setting names, as an absolute path
// without trailing separators (a root keeps its own: "/", or "C:\" on
// Windows): a relative setting counts from the program's own folder, never
// from the current directory. When the user's setting is empty, the value the
// installer set for every user of the machine takes its place.
// Empty when both are empty.
std::string AppDirFolder();
