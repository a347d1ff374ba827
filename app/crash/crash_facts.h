#pragma once
#include <cstdint>

#include "platform/crash_handler.h"

// What the report process needs to know of a failed run: filled at start-up
// (OpenGL strings, windows, the display's power saving) and by the failure
// itself, in memory of the failing process, which the report process reads
// from there. Plain data of fixed size: both sides are the same program.
struct CrashFacts {
  static constexpr std::uint32_t kMagic = 0x534C4346;  // "FCLS"
  static constexpr int kTextSize = 256;

  std::uint32_t magic;
  std::uint32_t code;             // the exception code: 0..3 the program's own, else a system code
  std::int32_t parameterCount;    // parameters of the program's own codes
  std::int64_t parameters[2];
  std::uint64_t codeAddress;      // the instruction that failed
  std::int32_t thread;            // the thread that failed
  platform::FaultDetails details; // the system's record of a genuine fault, zero for the program's own failures
  char glVendor[kTextSize];
  char glRenderer[kTextSize];
  char glVersion[kTextSize];
  std::uint64_t windows[2];       // the saver's main and drawing windows (native ids), 0 when none
  std::int32_t restorePowerOff;   // the display's power saving to switch back on
  std::int32_t restoreLowPower;
};
