/*
 * Turns the saver's arguments and the XSCREENSAVER_WINDOW value into a SaverCommandLine. It
 * accepts xscreensaver's forms, --window, and the screen-saver switches /s, /c, /a and /p, written
 * with '/' or '-' in any case. Bad input comes back as kBadArguments with a message instead of
 * failing.
 */
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/saver_host.h"

namespace platform {
namespace {

std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A window id in decimal or 0x hex; false for anything else.
bool ParseWindowId(const char* text, unsigned long* id) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 reads decimal and 0x hex, and also reads a leading 0 as octal: "010" gives 8.
  unsigned long value = std::strtoul(text, &end, 0);
  // The zero check refuses the None window id.
  if (errno != 0 || *end != '\0' || value == 0 || text[0] == '-') return false;
  *id = value;
  return true;
}

SaverCommandLine Bad(const std::string& why) {
  SaverCommandLine line;
  line.mode = SaverMode::kBadArguments;
  line.error = why;
  return line;
}

}  // namespace

SaverCommandLine ParseSaverCommandLine(int argc, const char* const* argv, const char* xscreensaverWindow) {
  SaverCommandLine line;
  if (argc < 2) {
    if (xscreensaverWindow != nullptr && *xscreensaverWindow != '\0') {
      line.mode = SaverMode::kXScreensaver;
      if (!ParseWindowId(xscreensaverWindow, &line.windowId)) return Bad("XSCREENSAVER_WINDOW is not a window id");
    }
    return line;  // no arguments: the configuration dialog
  }
  // Lowered for matching only; error messages quote argv[1] as given.
  const std::string first = Lower(argv[1]);
  if (first == "--root" || first == "-root") {
    // xscreensaver hands its own window over in the environment; without it the
    // hack draws on the root window.
    line.mode = SaverMode::kXScreensaver;
    // An unset or empty variable is accepted here and leaves windowId at its default.
    if (xscreensaverWindow != nullptr && *xscreensaverWindow != '\0' && !ParseWindowId(xscreensaverWindow, &line.windowId))
      return Bad("XSCREENSAVER_WINDOW is not a window id");
    return line;
  }
  if (first == "--window-id" || first == "-window-id") {
    line.mode = SaverMode::kXScreensaver;
    if (argc < 3 || !ParseWindowId(argv[2], &line.windowId)) return Bad(first + " needs a window id");
    return line;
  }
  if (first == "--window") {
    line.mode = SaverMode::kWindowed;
    return line;
  }
  // Whatever is left must be a switch: '/' or '-' followed by a letter.
  if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) return Bad("unknown argument " + std::string(argv[1]));
  const char letter = first[1];
  // "/p:1234" and "/p 1234" name the preview window alike.
  const char* rest = first.size() > 2 && first[2] == ':' ? argv[1] + 3 : nullptr;
  // "/p:1234" gives letter 'p' and rest "1234"; "/s" has no rest; "/px" has a third character
  // other than ':' and is refused.
  if (first.size() > 2 && rest == nullptr) return Bad("unknown argument " + std::string(argv[1]));
  switch (letter) {
    case 's':
      line.mode = SaverMode::kFullScreen;
      return line;
    case 'c':
      // "/c:ID": the sheet stays above the window that asked for it.
      line.mode = SaverMode::kConfigure;
      // "/c" alone leaves windowId at its default.
      if (rest != nullptr && !ParseWindowId(rest, &line.windowId)) return Bad("/c: needs the id of the owner window");
      return line;
    case 'a':
      line.mode = SaverMode::kPasswordChange;
      return line;
    case 'p':
      line.mode = SaverMode::kPreview;
      // Without ":ID" the id is the next argument; with neither, ParseWindowId gets null and
      // refuses it.
      if (rest == nullptr) rest = argc > 2 ? argv[2] : nullptr;
      if (!ParseWindowId(rest, &line.windowId)) return Bad("/p needs the id of the preview window");
      return line;
    default:
      return Bad("unknown argument " + std::string(argv[1]));
  }
}

}  // namespace platform
