// The error report takes what the failed process recorded with care: its
// memory may be damaged, and a parameter count out of range must not make the
// report read past the two parameters there are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/crash/crash_dump.h"
#include "app/crash/crash_facts.h"
#include "app/settings/settings_catalogue.h"
#include "tests/support/run_program.h"

namespace {

int ParameterLines(const std::string& text) {
  int lines = 0;
  for (std::size_t at = text.find("\nparameter "); at != std::string::npos; at = text.find("\nparameter ", at + 1)) ++lines;
  return lines;
}

TEST(CrashDump, ADamagedParameterCountReadsNoFurtherThanTheParameters) {
  TempFolder folder;
  ASSERT_TRUE(AppDir.Set(folder.Path().c_str()));
  const struct {
    int count;
    int lines;
  } cases[] = {{-5, 0}, {1, 1}, {2, 2}, {3, 2}, {INT_MAX, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    CrashFacts facts = {};
    facts.magic = CrashFacts::kMagic;
    facts.parameterCount = c.count;
    facts.parameters[0] = 11;
    facts.parameters[1] = 22;
    facts.codeAddress = 0x4444;
    std::string name, path;
    ASSERT_TRUE(WriteCrashDump(&facts, "", getpid(), &name, &path));
    const std::string dump = ReadWholeFile(path);
    EXPECT_EQ(ParameterLines(dump), c.lines) << dump.substr(0, dump.find("registers"));
    EXPECT_NE(dump.find("\nend\n"), std::string::npos);
  }
}

}  // namespace
