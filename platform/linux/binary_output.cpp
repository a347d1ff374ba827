#include "platform/binary_output.h"

namespace platform {

// Standard output is a byte stream already.
void UseBinaryStandardOutput() {}

}  // namespace platform
