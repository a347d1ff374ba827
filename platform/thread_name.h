#pragma once

namespace platform {

// Names the calling thread for debuggers, process lists and error reports.
// The system may keep only the first 15 characters.
void NameCurrentThread(const char* name);

}  // namespace platform
