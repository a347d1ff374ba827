/*
 * Flushes what is already buffered, then puts standard output in binary mode so that no newline
 * becomes CR LF.
 */
#include "platform/binary_output.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform {

void UseBinaryStandardOutput() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace platform
