// Fuzz target: the relay's reading of its own path and its arguments. The
// input is split at zero bytes: the relay's path, then the arguments; a first
// argument starting with "=" stands for XSCREENSAVER_WINDOW. Anything is
// answered without a fault; a program found is the path cut at a "." of its
// file name, with something before that ".".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/argument_pieces.h"
#include "quillet/relay_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces = SplitAtZeroBytes(data, size, 9);
  const std::string relayPath = pieces[0];
  pieces.erase(pieces.begin());

  std::string problem;
  const std::string program = RealProgramFor(relayPath, &problem);
  if (program.empty() == problem.empty()) std::abort();
  if (!program.empty()) {
    const std::size_t nameStart = relayPath.rfind('/') + 1;
    if (program.size() <= nameStart || relayPath.compare(0, program.size(), program) != 0 ||
        relayPath[program.size()] != '.')
      std::abort();
  }

  const char* xscreensaverWindow = nullptr;
  std::string window;
  if (!pieces.empty() && !pieces[0].empty() && pieces[0][0] == '=') {
    window = pieces[0].substr(1);
    xscreensaverWindow = window.c_str();
    pieces.erase(pieces.begin());
  }
  const bool waits = RelayWaits(pieces, xscreensaverWindow);
  for (const std::string& argument : pieces) {
    if ((argument.find("/s") != std::string::npos || argument.find("/S") != std::string::npos) && !waits)
      std::abort();
  }
  return 0;
}
