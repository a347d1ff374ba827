#pragma once
#include <string>
#include <vector>

// Platform code only: the one start of a program behind SpawnProcess,
// SpawnProcessWith and StartDetachedProcess, one for each platform. Empty
// strings keep our working folder and standard input; `tied` makes the child
// end when we end. Answers the process id, or 0.

namespace platform {

int StartProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                 const std::string& standardInput, bool tied);

}  // namespace platform
