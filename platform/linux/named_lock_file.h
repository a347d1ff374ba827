#pragma once
#include <string>

namespace platform {

// The file a named lock uses: that name in $XDG_RUNTIME_DIR, or, without that
// folder, in the system's temporary folder with the user id added to the name.
std::string NamedLockPath(const std::string& name);

}  // namespace platform
