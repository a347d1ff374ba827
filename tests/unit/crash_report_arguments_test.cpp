// The report process takes only the two numbers a failing saver writes; any
// other text is refused rather than read as some other process or address.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/crash/crash_report_arguments.h"

TEST(CrashReportArguments, TakeOnlyPlainDecimalAndHexNumbers) {
  struct Case {
    const char* process;
    const char* facts;
    bool taken;
    int processId;
    std::uint64_t address;
  } cases[] = {
      {"1234", "0x7ffd12345678", true, 1234, 0x7ffd12345678},
      {"2147483647", "0XFFFFFFFFFFFFFFFF", true, 2147483647, 0xFFFFFFFFFFFFFFFF},
      {"0010", "0", true, 10, 0},  // leading zeros are decimal, not octal
      {"2147483648", "0x10", false, 0, 0},
      {"0", "0x10", false, 0, 0},
      {"-1", "0x10", false, 0, 0},
      {" 12", "0x10", false, 0, 0},
      {"12", "-0x10", false, 0, 0},
      {"12", "0x-10", false, 0, 0},
      {"0x214", "0x0x2", false, 0, 0},  // a second 0x, which strtoull would take
      {"12", "0x", false, 0, 0},
      {"12", "0x10000000000000000", false, 0, 0},
      {"12", "16 ", false, 0, 0},
      {"", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.process) + " " + c.facts);
    int processId = -1;
    std::uint64_t address = 1;
    EXPECT_EQ(ParseCrashReportArguments(c.process, c.facts, &processId, &address), c.taken);
    EXPECT_EQ(processId, c.processId);
    EXPECT_EQ(address, c.address);
  }
}
