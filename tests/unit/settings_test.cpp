// The setting types against a real store file in a private folder.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "app/settings/setting_bool.h"
#include "app/settings/setting_double.h"
#include "app/settings/setting_float.h"
#include "app/settings/setting_int.h"
#include "app/settings/setting_int64.h"
#include "app/settings/setting_string.h"
#include "platform/registry_store.h"
#include "tests/support/run_program.h"

namespace {

const char* kKey = "Software\\Lumenfold\\SkyloomTest";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", temp_.Path().c_str(), 1); }

  void Store(const std::string& name, std::uint32_t type, const std::vector<std::uint8_t>& data) {
    platform::RegistryStore store(kKey);
    ASSERT_TRUE(store.Open());
    platform::RegValue v;
    v.type = type;
    v.data = data;
    ASSERT_TRUE(store.Write(name, v));
  }
  void StoreText(const std::string& name, const std::string& text) {
    Store(name, platform::kRegSz, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  void StoreDword(const std::string& name, std::uint32_t x) {
    Store(name, platform::kRegDword,
          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x >> 16),
           static_cast<std::uint8_t>(x >> 24)});
  }
  // The value's line as it stands in the file.
  std::string Line(const std::string& name) {
    std::string content = ReadWholeFile(temp_ / "Lumenfold/SkyloomTest/settings.reg");
    size_t at = content.find("\"" + name + "\"=");
    if (at == std::string::npos) return "";
    return content.substr(at, content.find('\n', at) - at);
  }

  TempFolder temp_;
};

TEST_F(SettingsTest, FirstConstructionStoresEachTypeWithItsDefault) {
  CSettingBool b(kKey, "Bool", 1);
  CSettingInt i(kKey, "Int", -50);
  CSettingFloat f(kKey, "Float", 0.6f);
  CSettingDouble d(kKey, "Double", 0.0f);
  CSettingString s(kKey, "String", "abc");
  CSettingInt64 q(kKey, "Int64", 0x11223344, 0x55667788);
  EXPECT_EQ(Line("Bool"), "\"Bool\"=dword:00000001");
  EXPECT_EQ(Line("Int"), "\"Int\"=dword:ffffffce");
  EXPECT_EQ(Line("Float"), "\"Float\"=dword:3f19999a");
  EXPECT_EQ(Line("Double"), "\"Double\"=\"0.0000000000000000\"");
  EXPECT_EQ(Line("String"), "\"String\"=\"abc\"");
  EXPECT_EQ(Line("Int64"), "\"Int64\"=hex(b):44,33,22,11,88,77,66,55");
  EXPECT_EQ(i.Get(), -50);
  EXPECT_EQ(q.Get(), 0x5566778811223344u);
  EXPECT_DOUBLE_EQ(d.Get(), 0.0);
}

TEST_F(SettingsTest, StoredValuesOfTheWrongTypeGiveTheDefaultAndAreRewritten) {
  StoreText("Bool", "1");
  StoreText("Int", "7");
  StoreDword("String", 42);
  StoreDword("Negative", static_cast<std::uint32_t>(-5));
  Store("Qword", platform::kRegDword, {1, 0, 0, 0});
  Store("BinaryText", platform::kRegBinary, {'h', 'i'});
  CSettingBool b(kKey, "Bool", 0);
  CSettingInt i(kKey, "Int", 3);
  CSettingString s(kKey, "String", "");
  CSettingString n(kKey, "Negative", "");
  CSettingInt64 q(kKey, "Qword", 9, 0);
  CSettingString bt(kKey, "BinaryText", "default");
  EXPECT_EQ(b.Get(), 0);
  EXPECT_EQ(Line("Bool"), "\"Bool\"=dword:00000000");
  EXPECT_EQ(i.Get(), 3);
  EXPECT_EQ(Line("Int"), "\"Int\"=dword:00000003");
  EXPECT_STREQ(s.Get(), "42");
  EXPECT_EQ(Line("String"), "\"String\"=\"42\"");
  EXPECT_STREQ(n.Get(), "-5");
  EXPECT_EQ(q.Get(), 9u);
  EXPECT_EQ(Line("Qword"), "\"Qword\"=hex(b):09,00,00,00,00,00,00,00");
  EXPECT_STREQ(bt.Get(), "default");
}

TEST_F(SettingsTest, SmallBinaryValuesReadAsNumbers) {
  Store("Short", platform::kRegBinary, {0x05});
  Store("Long", platform::kRegBinary, {1, 2, 3, 4, 5});
  CSettingInt shortValue(kKey, "Short", 0x0100);
  CSettingInt longValue(kKey, "Long", 77);
  EXPECT_EQ(shortValue.Get(), 0x0105) << "the bytes replace the low bytes of the default";
  EXPECT_EQ(longValue.Get(), 77);
}

TEST_F(SettingsTest, TextsOfFiveHundredCharactersAreRefused) {
  StoreText("Stored499", std::string(499, 'x'));
  StoreText("Stored500", std::string(500, 'x'));
  CSettingString s499(kKey, "Stored499", "d");
  CSettingString s500(kKey, "Stored500", "d");
  EXPECT_EQ(std::string(s499.Get()), std::string(499, 'x'));
  EXPECT_STREQ(s500.Get(), "d");
  EXPECT_EQ(Line("Stored500"), "\"Stored500\"=\"d\"");

  EXPECT_FALSE(s499.Set(std::string(500, 'y').c_str()));
  EXPECT_EQ(std::string(s499.Get()), std::string(499, 'x'));
  EXPECT_EQ(Line("Stored499"), "\"Stored499\"=\"" + std::string(499, 'x') + "\"");
  EXPECT_TRUE(s499.Set("/home/user/music/ä song.ogg"));
  EXPECT_EQ(Line("Stored499"), "\"Stored499\"=\"/home/user/music/ä song.ogg\"");
}

TEST_F(SettingsTest, DoublesAndFloatsKeepTheirExactStoredForm) {
  StoreText("Interval", "12.5");
  StoreDword("Factor", 0x3E800000);  // 0.25f
  CSettingDouble interval(kKey, "Interval", 0.0f);
  CSettingFloat factor(kKey, "Factor", 0.6f);
  EXPECT_DOUBLE_EQ(interval.Get(), 12.5);
  EXPECT_EQ(Line("Interval"), "\"Interval\"=\"12.5\"");
  EXPECT_EQ(factor.Get(), 0.25f);
  factor.Set(1.0f);
  EXPECT_EQ(Line("Factor"), "\"Factor\"=dword:3f800000");
  factor.ResetToDefault();
  EXPECT_EQ(factor.Get(), 0.6f);
}

// The dialogs switch the process to the user's locale, where the decimal mark
// may be a comma: stored numbers read and write the same there. The locale is
// built into the test's own folder from the system's locale sources.
TEST_F(SettingsTest, NumbersReadAndWriteTheSameInEveryLocale) {
  ProgramResult made = RunProgram({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", temp_ / "de_DE.UTF-8"});
  if (made.exitCode != 0) GTEST_SKIP() << "no locale sources: " << made.err;
  setenv("LOCPATH", temp_.Path().c_str(), 1);
  ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  ASSERT_STREQ(localeconv()->decimal_point, ",");
  StoreText("Interval", "12.5");
  CSettingDouble interval(kKey, "Interval", 0.0f);
  CSettingDouble fresh(kKey, "Fresh", 7.5f);
  const double read = interval.Get();
  const std::string written = Line("Fresh");
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  EXPECT_DOUBLE_EQ(read, 12.5);
  EXPECT_EQ(written, "\"Fresh\"=\"7.5000000000000000\"");
}

TEST_F(SettingsTest, BoolsCountOnlyOneAsOn) {
  StoreDword("Five", 5);
  CSettingBool five(kKey, "Five", 1);
  EXPECT_EQ(five.Get(), 5);
  EXPECT_EQ(Line("Five"), "\"Five\"=dword:00000005");
  five.Toggle();
  EXPECT_EQ(five.Get(), 0);
  five.Toggle();
  EXPECT_EQ(five.Get(), 1);
  EXPECT_FALSE(five.Set(200));
  EXPECT_EQ(Line("Five"), "\"Five\"=dword:000000c8");
  EXPECT_TRUE(five.Set(1));
}

TEST_F(SettingsTest, ResetToDefaultHonoursKeepOnResetAndNewDefaults) {
  CSettingBool kept(kKey, "Kept", 0);
  kept.Set(1);
  kept.SetKeepOnReset();
  EXPECT_TRUE(kept.ResetToDefault());
  EXPECT_EQ(kept.Get(), 1);

  CSettingBool power(kKey, "Power", 0);
  power.SetDefault(1);
  EXPECT_EQ(Line("Power"), "\"Power\"=dword:00000000") << "a new default is not stored";
  EXPECT_FALSE(power.ResetToDefault());
  EXPECT_EQ(power.Get(), 1);
  EXPECT_EQ(Line("Power"), "\"Power\"=dword:00000001");

  CSettingInt count(kKey, "Count", 4);
  count.Increment();
  EXPECT_EQ(count.Get(), 5);
  count.ResetToDefault();
  EXPECT_EQ(Line("Count"), "\"Count\"=dword:00000004");
}

TEST_F(SettingsTest, WithoutAStoreSettingsLiveInMemoryOnly) {
  WriteWholeFile(temp_ / "file", "x");
  setenv("XDG_CONFIG_HOME", (temp_ / "file/config").c_str(), 1);
  CSettingInt value(kKey, "Value", 8);
  EXPECT_EQ(value.Get(), 8);
  value.Set(9);
  EXPECT_EQ(value.Get(), 9);
  CSettingString text(kKey, "Text", "x");
  EXPECT_TRUE(text.Set("y"));
  EXPECT_STREQ(text.Get(), "y");
}

}  // namespace
