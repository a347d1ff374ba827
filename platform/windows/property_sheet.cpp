#include "platform/property_sheet.h"

#include <cstdio>

#include "platform/system_info.h"

namespace platform {

// The Windows build has no property-sheet pages of its own yet: the settings
// are changed in the registry until they come.
bool RunPropertySheet(const PropertySheet& sheet) {
  std::fprintf(stderr, "%s: the settings sheet \"%s\" cannot be shown in this build yet\n", ProgramName(),
               sheet.caption.c_str());
  return false;
}

}  // namespace platform
