#pragma once

namespace platform {

// Names the calling thread for debuggers, process lists and error reports.
// Linux keeps only the first 15 characters; Windows before 10 (1607) keeps
// none.
void NameCurrentThread(const char* name);

}  // namespace platform
