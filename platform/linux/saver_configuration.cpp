#include "platform/saver_configuration.h"

#include "platform/process.h"

namespace platform {

void OpenSaverConfiguration(const std::string& saverProgram, const std::string&) {
  // The dialog outlives the caller, which ends at once.
  StartDetachedProcess({saverProgram, "/c"});
}

}  // namespace platform
