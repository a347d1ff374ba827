#pragma once
#include <string>

// The system's own words for a Win32 error code. Platform code only.

namespace platform {

// The message for GetLastError()'s kind of code, without the line break the
// system ends it with; "error N" when the system has no text for it.
std::string SystemErrorText(unsigned long code);

}  // namespace platform
