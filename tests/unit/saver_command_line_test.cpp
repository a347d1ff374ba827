/*
 * Tests how command-line arguments, plus an optional window text passed in separately, become a
 * saver mode and a window id. Switches may use a slash or a dash in either case. Ids come after a
 * colon or as the next argument, in decimal or 0x hex. Anything the parser cannot use gives
 * kBadArguments together with an error message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/saver_host.h"

namespace {

using platform::SaverMode;

// Inserts the program name as argv[0], so each case lists only its real arguments.
platform::SaverCommandLine Parse(std::vector<const char*> args, const char* xscreensaverWindow = nullptr) {
  args.insert(args.begin(), "skyloom");
  return platform::ParseSaverCommandLine(static_cast<int>(args.size()), args.data(), xscreensaverWindow);
}

TEST(SaverCommandLine, ReadsEveryMode) {
  struct Case {
    std::vector<const char*> args;
    const char* env;
    SaverMode mode;
    unsigned long window;
  } cases[] = {
      {{}, nullptr, SaverMode::kConfigure, 0},
      {{"/s"}, nullptr, SaverMode::kFullScreen, 0},
      {{"-S"}, nullptr, SaverMode::kFullScreen, 0},
      {{"/c"}, nullptr, SaverMode::kConfigure, 0},
      {{"/c:1234"}, nullptr, SaverMode::kConfigure, 1234},
      {{"/a"}, nullptr, SaverMode::kPasswordChange, 0},
      {{"/p", "4660"}, nullptr, SaverMode::kPreview, 4660},
      {{"/P:0x1234"}, nullptr, SaverMode::kPreview, 0x1234},
      {{"--window"}, nullptr, SaverMode::kWindowed, 0},
      {{"--root"}, nullptr, SaverMode::kXScreensaver, 0},
      {{"-root"}, "0x200003", SaverMode::kXScreensaver, 0x200003},
      {{"--window-id", "77"}, nullptr, SaverMode::kXScreensaver, 77},
      {{"-window-id", "0x4d"}, nullptr, SaverMode::kXScreensaver, 0x4d},
      {{}, "0x600001", SaverMode::kXScreensaver, 0x600001},
  };
  for (const Case& c : cases) {
    platform::SaverCommandLine line = Parse(c.args, c.env);
    std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.mode, c.mode) << what;
    EXPECT_EQ(line.windowId, c.window) << what;
  }
}

// Refused: an id that is missing, non-numeric, zero, negative or followed by stray characters; an
// empty value after the colon; unknown switches; and bare words.
TEST(SaverCommandLine, RefusesWhatItCannotUse) {
  const std::vector<std::vector<const char*>> bad = {
      {"/p"}, {"/p", "zero"}, {"/p", "0"}, {"/p:"}, {"/p", "-5"}, {"--window-id"},
      {"--window-id", "12x"}, {"/c:owner"}, {"/x"}, {"/sx"}, {"hello"}, {"/"},
  };
  for (const auto& args : bad) {
    platform::SaverCommandLine line = Parse(args);
    EXPECT_EQ(line.mode, SaverMode::kBadArguments) << args[0];
    EXPECT_FALSE(line.error.empty());
  }
  // A window text that is not a number is refused even when there are no arguments.
  EXPECT_EQ(Parse({}, "not-a-window").mode, SaverMode::kBadArguments);
}

}  // namespace
