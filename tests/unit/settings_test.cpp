// The setting types against a real store in a private registry.
#include <gtest/gtest.h>

#include <string>

#include "app/settings/setting_bool.h"
#include "app/settings/setting_double.h"
#include "app/settings/setting_float.h"
#include "app/settings/setting_int.h"
#include "app/settings/setting_int64.h"
#include "app/settings/setting_string.h"
#include "tests/unit/settings_fixture.h"

namespace {

// Finding nothing stored, each constructor writes its default in its type's own form: -50 as the
// two's-complement DWORD ffffffce, 0.6f as its bit pattern 3f19999a, the double as text with
// sixteen decimals, and the 64-bit value from a low and a high half, so 0x11223344 and 0x55667788
// become the bytes 44,33,22,11 then 88,77,66,55.
TEST_F(SettingsTest, FirstConstructionStoresEachTypeWithItsDefault) {
  CSettingBool b(kKey, "Bool", 1);
  CSettingInt i(kKey, "Int", -50);
  CSettingFloat f(kKey, "Float", 0.6f);
  CSettingDouble d(kKey, "Double", 0.0f);
  CSettingString s(kKey, "String", "abc");
  CSettingInt64 q(kKey, "Int64", 0x11223344, 0x55667788);
  EXPECT_EQ(Stored("Bool"), "dword:00000001");
  EXPECT_EQ(Stored("Int"), "dword:ffffffce");
  EXPECT_EQ(Stored("Float"), "dword:3f19999a");
  EXPECT_EQ(Stored("Double"), "\"0.0000000000000000\"");
  EXPECT_EQ(Stored("String"), "\"abc\"");
  EXPECT_EQ(Stored("Int64"), "hex(b):44,33,22,11,88,77,66,55");
  EXPECT_EQ(i.Get(), -50);
  EXPECT_EQ(q.Get(), 0x5566778811223344u);
  EXPECT_DOUBLE_EQ(d.Get(), 0.0);
}

TEST_F(SettingsTest, StoredValuesOfTheWrongTypeGiveTheDefaultAndAreRewritten) {
  StoreText("Bool", "1");
  StoreText("Int", "7");
  // A DWORD under a string setting is converted rather than discarded: 42 reads as "42" and is
  // rewritten as text, and the stored 0xfffffffb reads as "-5", so the number is taken as signed.
  StoreDword("String", 42);
  StoreDword("Negative", static_cast<std::uint32_t>(-5));
  // A DWORD under a 64-bit setting gives the default 9, which is then rewritten as eight
  // little-endian bytes.
  Store("Qword", platform::kRegDword, {1, 0, 0, 0});
  Store("BinaryText", platform::kRegBinary, {'h', 'i'});
  CSettingBool b(kKey, "Bool", 0);
  CSettingInt i(kKey, "Int", 3);
  CSettingString s(kKey, "String", "");
  CSettingString n(kKey, "Negative", "");
  CSettingInt64 q(kKey, "Qword", 9, 0);
  CSettingString bt(kKey, "BinaryText", "default");
  EXPECT_EQ(b.Get(), 0);
  EXPECT_EQ(Stored("Bool"), "dword:00000000");
  EXPECT_EQ(i.Get(), 3);
  EXPECT_EQ(Stored("Int"), "dword:00000003");
  EXPECT_STREQ(s.Get(), "42");
  EXPECT_EQ(Stored("String"), "\"42\"");
  EXPECT_STREQ(n.Get(), "-5");
  EXPECT_EQ(q.Get(), 9u);
  EXPECT_EQ(Stored("Qword"), "hex(b):09,00,00,00,00,00,00,00");
  EXPECT_STREQ(bt.Get(), "default");
}

// A binary value short enough for an int replaces only the default's low bytes: the single byte 05
// over 0x0100 gives 0x0105, while five bytes are too many and leave the default 77.
TEST_F(SettingsTest, SmallBinaryValuesReadAsNumbers) {
  Store("Short", platform::kRegBinary, {0x05});
  Store("Long", platform::kRegBinary, {1, 2, 3, 4, 5});
  CSettingInt shortValue(kKey, "Short", 0x0100);
  CSettingInt longValue(kKey, "Long", 77);
  EXPECT_EQ(shortValue.Get(), 0x0105) << "the bytes replace the low bytes of the default";
  EXPECT_EQ(longValue.Get(), 77);
}

// 499 characters are accepted, 500 are refused on reading and replaced by the default in the
// store; a refused Set returns false and changes neither the value in memory nor the stored text.
TEST_F(SettingsTest, TextsOfFiveHundredCharactersAreRefused) {
  StoreText("Stored499", std::string(499, 'x'));
  StoreText("Stored500", std::string(500, 'x'));
  CSettingString s499(kKey, "Stored499", "d");
  CSettingString s500(kKey, "Stored500", "d");
  EXPECT_EQ(std::string(s499.Get()), std::string(499, 'x'));
  EXPECT_STREQ(s500.Get(), "d");
  EXPECT_EQ(Stored("Stored500"), "\"d\"");

  EXPECT_FALSE(s499.Set(std::string(500, 'y').c_str()));
  EXPECT_EQ(std::string(s499.Get()), std::string(499, 'x'));
  EXPECT_EQ(Stored("Stored499"), "\"" + std::string(499, 'x') + "\"");
  // The non-ASCII path is stored and read back byte for byte.
  EXPECT_TRUE(s499.Set("/home/user/music/ä song.ogg"));
  EXPECT_EQ(Stored("Stored499"), "\"/home/user/music/ä song.ogg\"");
}

// The stored double text "12.5" is left in its own form and not rewritten with sixteen decimals;
// the float is stored as its raw bit pattern, so 1.0f becomes 3f800000, and ResetToDefault brings
// back the constructor's 0.6f.
TEST_F(SettingsTest, DoublesAndFloatsKeepTheirExactStoredForm) {
  StoreText("Interval", "12.5");
  StoreDword("Factor", 0x3E800000);  // 0.25f
  CSettingDouble interval(kKey, "Interval", 0.0f);
  CSettingFloat factor(kKey, "Factor", 0.6f);
  EXPECT_DOUBLE_EQ(interval.Get(), 12.5);
  EXPECT_EQ(Stored("Interval"), "\"12.5\"");
  EXPECT_EQ(factor.Get(), 0.25f);
  factor.Set(1.0f);
  EXPECT_EQ(Stored("Factor"), "dword:3f800000");
  factor.ResetToDefault();
  EXPECT_EQ(factor.Get(), 0.6f);
}

// A stored 5 is kept as 5; toggling it gives 0 and toggling again gives 1. Set(200) reports false
// yet still stores 200 (c8), while Set(1) reports true.
TEST_F(SettingsTest, BoolsCountOnlyOneAsOn) {
  StoreDword("Five", 5);
  CSettingBool five(kKey, "Five", 1);
  EXPECT_EQ(five.Get(), 5);
  EXPECT_EQ(Stored("Five"), "dword:00000005");
  five.Toggle();
  EXPECT_EQ(five.Get(), 0);
  five.Toggle();
  EXPECT_EQ(five.Get(), 1);
  EXPECT_FALSE(five.Set(200));
  EXPECT_EQ(Stored("Five"), "dword:000000c8");
  EXPECT_TRUE(five.Set(1));
}

// With SetKeepOnReset, ResetToDefault returns true and leaves the value 1. SetDefault only changes
// the default in memory; the following ResetToDefault returns false but still writes the new
// default 1. For the int, Increment takes 4 to 5 and the reset stores 4 again.
TEST_F(SettingsTest, ResetToDefaultHonoursKeepOnResetAndNewDefaults) {
  CSettingBool kept(kKey, "Kept", 0);
  kept.Set(1);
  kept.SetKeepOnReset();
  EXPECT_TRUE(kept.ResetToDefault());
  EXPECT_EQ(kept.Get(), 1);

  CSettingBool power(kKey, "Power", 0);
  power.SetDefault(1);
  EXPECT_EQ(Stored("Power"), "dword:00000000") << "a new default is not stored";
  EXPECT_FALSE(power.ResetToDefault());
  EXPECT_EQ(power.Get(), 1);
  EXPECT_EQ(Stored("Power"), "dword:00000001");

  CSettingInt count(kKey, "Count", 4);
  count.Increment();
  EXPECT_EQ(count.Get(), 5);
  count.ResetToDefault();
  EXPECT_EQ(Stored("Count"), "dword:00000004");
}

// A key named longer than any folder or registry key may be has no store.
TEST_F(SettingsTest, WithoutAStoreSettingsLiveInMemoryOnly) {
  // A 300-character key name leaves the settings without a store, yet Set and Get still work on
  // the values held in memory.
  const std::string key = std::string(kKey) + "\\" + std::string(300, 'k');
  CSettingInt value(key.c_str(), "Value", 8);
  EXPECT_EQ(value.Get(), 8);
  value.Set(9);
  EXPECT_EQ(value.Get(), 9);
  CSettingString text(key.c_str(), "Text", "x");
  EXPECT_TRUE(text.Set("y"));
  EXPECT_STREQ(text.Get(), "y");
}

}  // namespace
