#pragma once

namespace platform {

// Makes standard output pass bytes exactly as they are written, for output
// that is not text. On Windows the C library otherwise writes every "\n" as
// "\r\n"; on Linux there is nothing to change.
void UseBinaryStandardOutput();

}  // namespace platform
