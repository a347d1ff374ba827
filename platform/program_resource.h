#pragma once
#include <cstddef>

namespace platform {

// A resource that the system keeps for the running program in its own file,
// by (type, number); its bytes stay valid for the life of the process. On
// Windows the program's Win32 resources: "DIALOG" and "BITMAP" name the
// system's dialog-template and bitmap types (a bitmap's bytes are a packed
// device-independent bitmap, without the file header), other names a custom
// type. On Linux the program keeps its resources in a table of its own
// (resources/builtin_resources.h) and this finds nothing.
bool FindProgramResource(const char* type, int id, const unsigned char** data, std::size_t* size);

}  // namespace platform
