// The failure report's text and its low-detail rule.
#include <gtest/gtest.h>

#include <string>

#include "app/crash/crash_message.h"
#include "app/settings/settings_catalogue.h"

namespace {

// The numbered recommendations of a message, by their first words.
std::string Recommendations(const std::string& text) {
  std::string found;
  const struct {
    const char* start;
    const char* tag;
  } kinds[] = {{". Please ensure that you have the latest version", "version"},
               {". Please ensure that you have the most recent video drivers", "drivers"},
               {". Please note that scene animation has been disabled", "animation"},
               {". Please note that Low Detail mode has been enabled", "lowdetail"}};
  for (int number = 1; number <= 4; ++number) {
    for (const auto& kind : kinds) {
      // The text is searched for each number and kind in turn, so the result lists tags in number
      // order, e.g. "1version 2drivers 3lowdetail ".
      if (text.find("\r\n" + std::to_string(number) + kind.start) != std::string::npos) found += std::to_string(number) + kind.tag + " ";
    }
  }
  return found;
}

TEST(CrashMessage, ProblemsRecommendationsAndTheLowDetailRule) {
  struct Case {
    bool haveRecord;
    std::uint32_t code;
    int parameterCount;
    // LowDetail and SceneIntervalEnum before composing; the "After" fields are their values
    // afterwards, since composing may change them.
    int lowDetailBefore, intervalBefore;
    const char* problem;
    const char* recommendations;
    int lowDetailAfter, intervalAfter;
    bool offer;
  } cases[] = {
      {false, 0, 0, 0, 0, "unknown", "1version 2drivers 3lowdetail ", 1, 1, false},
      {true, 0, 1, 1, 2, "Out of Memory while attempting to allocate 10485760 bytes", "1version ", 1, 2, false},
      {true, 0, 0, 0, 3, "Out of Memory", "1version 2lowdetail ", 1, 3, false},
      {true, 1, 1, 0, 0, "OpenGL Error 1280", "1version 2drivers 3lowdetail ", 1, 1, false},
      {true, 2, 0, 0, 0, "No OpenGL hardware acceleration found", "1drivers 2animation ", 0, 0, false},
      {true, 3, 0, 0, 0, "Poor performance: Skyloom is not running smoothly", "1version 2drivers 3lowdetail ", 1, 1, false},
      {true, 0xC0000005, 0, 0, 0, "EXCEPTION_ACCESS_VIOLATION", "1version 2drivers 3lowdetail ", 1, 1, true},
      {true, 0x12345678, 0, 1, 0, "Exception 305419896", "1version 2drivers ", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    LowDetail.Set(c.lowDetailBefore);
    SceneIntervalEnum.Set(c.intervalBefore);
    CrashMessageInput input;
    input.haveRecord = c.haveRecord;
    input.code = c.code;
    input.parameterCount = c.parameterCount;
    // With code 0 and one parameter, the problem reads "while attempting to allocate 10485760
    // bytes"; for code 1, 1280 is shown as the OpenGL error number.
    input.parameters[0] = c.code == 0 ? 10485760 : 1280;
    // Only a fault at a new address may be offered for reporting; the last check below shows the
    // false case.
    input.newFaultAddress = true;
    input.glVendor = "Mesa";
    const CrashMessage m = ComposeCrashMessage(input);
    // rfind from position 0 returns 0 only when the text begins with this prefix, so this is a
    // starts-with check.
    EXPECT_EQ(m.text.rfind("Skyloom has encountered a problem and needs to close. We are sorry for the inconvenience.\r\n\r\n"
                           "The problem is: " + std::string(c.problem) + "\r\n\r\nRecommendations:\r\n\r\n1. ",
                           0),
              0u)
        << m.text;
    EXPECT_EQ(Recommendations(m.text), c.recommendations);
    // For example, an unknown problem with both settings at 0 ends with both at 1, while the
    // missing-acceleration case leaves them at 0 and recommends disabled animation instead.
    EXPECT_EQ(LowDetail.Get(), c.lowDetailAfter);
    EXPECT_EQ(SceneIntervalEnum.Get(), c.intervalAfter);
    EXPECT_EQ(m.offerReport, c.offer);
  }
  // Every other field keeps its default value; only the code and the fault address are set.
  CrashMessageInput known;
  known.code = 0xC0000005;
  known.newFaultAddress = false;
  EXPECT_FALSE(ComposeCrashMessage(known).offerReport) << "a fault already reported is not offered again";
}

TEST(CrashMessage, ExceptionNames) {
  EXPECT_EQ(ExceptionName(0xC00000FD), "EXCEPTION_STACK_OVERFLOW");
  // A code without a name is written as "Exception" and its decimal value: 0x40000015 is
  // 1073741845.
  EXPECT_EQ(ExceptionName(0x40000015), "Exception 1073741845");
}

}  // namespace
