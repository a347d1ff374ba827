/*
 * Finds no program resource on this platform: every lookup returns false.
 */
#include "platform/program_resource.h"

namespace platform {

bool FindProgramResource(const char*, int, const unsigned char**, std::size_t*) { return false; }

}  // namespace platform
