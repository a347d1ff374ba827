/*
 * Looks up a resource's bytes, by type name and numeric id, in the running program's own module.
 */
#include "platform/program_resource.h"

#include "platform/windows/resource_type.h"

namespace platform {

bool FindProgramResource(const char* type, int id, const unsigned char** data, std::size_t* size) {
  return FindModuleResource(GetModuleHandleW(nullptr), type, id, data, size);
}

}  // namespace platform
