/*
 * Thin wrappers over StartProcess. Both spawning forms pass tied=true so the child ends with us,
 * and the detached form passes false.
 */
#include "platform/process.h"

#include "platform/process_start.h"

namespace platform {

int SpawnProcess(const std::vector<std::string>& argv) { return StartProcess(argv, "", "", true); }

int SpawnProcessWith(const std::vector<std::string>& argv, const std::string& workingDirectory,
                     const std::string& standardInput) {
  return StartProcess(argv, workingDirectory, standardInput, true);
}

int StartDetachedProcess(const std::vector<std::string>& argv) { return StartProcess(argv, "", "", false); }

}  // namespace platform
