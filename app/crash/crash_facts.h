#pragma once
#include <cstdint>

// What the report process needs to know of a failed run: filled at start-up
// (OpenGL strings, windows, the display's power saving) and by the failure
// itself, in memory of the failing process, which the report process reads
// from there. Plain data of fixed size: both sides are the same program.
struct CrashFacts {
  static constexpr std::uint32_t kMagic = 0x534C4346;  // "FCLS"
  static constexpr int kTextSize = 256;
  static constexpr int kRegisterCount = 23;  // the general registers of a signal context

  std::uint32_t magic;
  std::uint32_t code;             // the exception code: 0..3 the program's own, else a system code
  std::int32_t parameterCount;    // parameters of the program's own codes
  std::int64_t parameters[2];
  std::int32_t signal;            // the signal of a genuine fault, else 0
  std::int32_t signalCode;        // its si_code
  std::uint64_t dataAddress;      // the address the fault touched
  std::uint64_t codeAddress;      // the instruction that faulted
  std::int32_t thread;            // the thread that failed
  std::int32_t haveRegisters;
  std::uint64_t registers[kRegisterCount];
  char glVendor[kTextSize];
  char glRenderer[kTextSize];
  char glVersion[kTextSize];
  std::uint64_t windows[2];       // the saver's main and drawing windows (X ids), 0 when none
  std::int32_t restorePowerOff;   // the display's power saving to switch back on
  std::int32_t restoreLowPower;
};
