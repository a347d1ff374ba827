// The setting types in a locale whose decimal mark is a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "app/settings/setting_double.h"
#include "tests/support/run_program.h"
#include "tests/unit/settings_fixture.h"

namespace {

class SettingsLocaleTest : public SettingsTest {
 protected:
  TempFolder locales_;
};

// The dialogs switch the process to the user's locale, where the decimal mark
// may be a comma: stored numbers read and write the same there. The locale is
// built into the test's own folder from the system's locale sources.
TEST_F(SettingsLocaleTest, NumbersReadAndWriteTheSameInEveryLocale) {
  ProgramResult made = RunProgram({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", locales_ / "de_DE.UTF-8"});
  if (made.exitCode != 0) GTEST_SKIP() << "no locale sources: " << made.err;
  setenv("LOCPATH", locales_.Path().c_str(), 1);
  ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  ASSERT_STREQ(localeconv()->decimal_point, ",");
  StoreText("Interval", "12.5");
  CSettingDouble interval(kKey, "Interval", 0.0f);
  CSettingDouble fresh(kKey, "Fresh", 7.5f);
  const double read = interval.Get();
  const std::string written = Stored("Fresh");
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_DOUBLE_EQ(read, 12.5);
  EXPECT_EQ(written, "\"7.5000000000000000\"");
}

}  // namespace
