#pragma once
#include <windows.h>

#include <string>

namespace platform {

// The Win32 resource type for a type name of the resource tables: the
// system's own type for "DIALOG" and "BITMAP", otherwise the name as a custom
// type ("JPG"), kept in *storage.
LPCWSTR Win32ResourceType(const char* type, std::wstring* storage);

// The bytes of resource (type, id) of a loaded module; false when it has none.
bool FindModuleResource(HMODULE module, const char* type, int id, const unsigned char** data, std::size_t* size);

}  // namespace platform
