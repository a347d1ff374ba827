#pragma once
#include "platform/resource_library.h"

// The companion resource library next to the program. Loading it ends the
// process with a message and exit code 1 when it is missing.
void LoadCompanionLibrary();
void FreeCompanionLibrary();
const platform::ResourceLibrary& CompanionLibrary();

// The message shown when the library is missing.
std::string MissingLibraryMessage(const char* productName, const std::string& libraryPath);
