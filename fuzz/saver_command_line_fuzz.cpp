// Fuzz target: the saver's command line. The input is the arguments, split at
// zero bytes; its first piece stands for XSCREENSAVER_WINDOW when it starts
// with "=". Any arguments give a mode without a fault, and refused ones say why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/argument_pieces.h"
#include "platform/saver_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> pieces = SplitAtZeroBytes(data, size, 8);
  const char* xscreensaverWindow = nullptr;
  std::size_t first = 0;
  if (!pieces[0].empty() && pieces[0][0] == '=') {
    xscreensaverWindow = pieces[0].c_str() + 1;
    first = 1;
  }
  std::vector<const char*> argv = {"skyloom"};
  for (std::size_t i = first; i < pieces.size(); ++i) argv.push_back(pieces[i].c_str());
  argv.push_back(nullptr);
  const platform::SaverCommandLine line =
      platform::ParseSaverCommandLine(static_cast<int>(argv.size() - 1), argv.data(), xscreensaverWindow);
  if (line.mode == platform::SaverMode::kBadArguments && line.error.empty()) std::abort();
  if (line.mode == platform::SaverMode::kPreview && line.windowId == 0) std::abort();
  return 0;
}
