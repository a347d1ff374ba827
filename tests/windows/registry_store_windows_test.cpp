// The registry store on the registry itself: what it writes as the registry's
// own calls see it, and what it makes of values others wrote.
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/private_registry.h"
#include "platform/windows/registry_root.h"
#include "platform/windows/wide_text.h"

namespace {

using platform::RegValue;
using Bytes = std::vector<std::uint8_t>;

// The store's key below the private registry root.
const char* kKey = "Software\\Lumenfold\\SkyloomTest";
const std::string kStar = "\xC3\x86r\xC3\xB8sk\xC3\xB8" "bing \xE2\x98\x85 \xF0\x9F\x8C\x8C";  // Ærøskøbing ★ 🌌

RegValue Typed(std::uint32_t type, Bytes data) {
  RegValue v;
  v.type = type;
  v.data = std::move(data);
  return v;
}

// Text is kept in the store as UTF-8 bytes without a terminator, typed as kRegSz.
RegValue Text(const std::string& text) { return Typed(platform::kRegSz, Bytes(text.begin(), text.end())); }

// Text as the registry keeps it: UTF-16 with its terminator.
Bytes Utf16(const std::string& text) {
  // For example, "ab" gives 6 bytes: two UTF-16 units and the terminating unit.
  std::wstring wide = platform::WideFromUtf8(text);
  wide.push_back(L'\0');
  const auto* first = reinterpret_cast<const std::uint8_t*>(wide.data());
  return Bytes(first, first + wide.size() * sizeof(wchar_t));
}

class RegistryStoreWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registry_.Made());
    // Raw and SetRaw look at the same place the store uses: kKey below the private root, under
    // HKEY_CURRENT_USER.
    key_ = platform::WideFromUtf8(platform::KeyBelowRoot(platform::RegistryRoot(), kKey));
  }

  // The value as the registry's own calls read it.
  bool Raw(const std::string& name, DWORD* type, Bytes* data) {
    // The first call only asks for the size; the second reads into a buffer of that size.
    DWORD size = 0;
    const std::wstring wideName = platform::WideFromUtf8(name);
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), wideName.c_str(), RRF_RT_ANY | RRF_NOEXPAND, type, nullptr,
                     &size) != ERROR_SUCCESS)
      return false;
    data->resize(size);
    return RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), wideName.c_str(), RRF_RT_ANY | RRF_NOEXPAND, type,
                        data->data(), &size) == ERROR_SUCCESS;
  }

  // A value written by the registry's own calls.
  void SetRaw(const std::string& name, DWORD type, const Bytes& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // RegSetValueExW is always handed a pointer, even for an empty value.
    const BYTE none = 0;
    EXPECT_EQ(RegSetValueExW(key, platform::WideFromUtf8(name).c_str(), 0, type, data.empty() ? &none : data.data(),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  platform::PrivateRegistry registry_;
  std::wstring key_;
};

TEST_F(RegistryStoreWindowsTest, EachTypeIsStoredAsTheRegistryKeepsItAndReadsBack) {
  struct Case {
    const char* name;
    RegValue value;
    DWORD rawType;
    Bytes raw;
  };
  // Numbers and binary data reach the registry byte for byte; text becomes UTF-16 with a
  // terminator. The last case checks that a value name beyond ASCII works too.
  const Case cases[] = {
      {"Dword", Typed(platform::kRegDword, {0xEF, 0xBE, 0xAD, 0xDE}), REG_DWORD, {0xEF, 0xBE, 0xAD, 0xDE}},
      {"Qword", Typed(platform::kRegQword, {1, 2, 3, 4, 5, 6, 7, 0xFF}), REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0xFF}},
      {"Binary", Typed(platform::kRegBinary, {0, 0x10, 0xAB}), REG_BINARY, {0, 0x10, 0xAB}},
      {"EmptyBinary", Typed(platform::kRegBinary, {}), REG_BINARY, {}},
      {"Text", Text("C:\\path \"quoted\"\nline"), REG_SZ, Utf16("C:\\path \"quoted\"\nline")},
      {"NonAscii", Text(kStar), REG_SZ, Utf16(kStar)},
      {"Empty", Text(""), REG_SZ, Utf16("")},
      {kStar.c_str(), Text("named"), REG_SZ, Utf16("named")},
  };
  platform::RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  for (const Case& c : cases) ASSERT_TRUE(store.Write(c.name, c.value)) << c.name;
  // A second store that was never opened reads what the first one wrote.
  platform::RegistryStore reader(kKey);
  for (const Case& c : cases) {
    DWORD type = REG_NONE;
    Bytes raw;
    ASSERT_TRUE(Raw(c.name, &type, &raw)) << c.name;
    EXPECT_EQ(type, c.rawType) << c.name;
    EXPECT_EQ(raw, c.raw) << c.name;
    RegValue back;
    ASSERT_TRUE(reader.Read(c.name, &back)) << c.name;
    EXPECT_EQ(back.type, c.value.type) << c.name;
    EXPECT_EQ(back.data, c.value.data) << c.name;
  }
}

TEST_F(RegistryStoreWindowsTest, ValuesWrittenByOthersReadAsTheLinuxStoreReadsThem) {
  Bytes unterminated = Utf16("abc");
  // "abc" is 8 bytes; dropping 2 removes only the terminator, leaving 6.
  unterminated.resize(unterminated.size() - 2);
  Bytes odd = Utf16("abc");
  // Dropping one byte leaves 7, which is not a whole number of UTF-16 units.
  odd.resize(odd.size() - 1);
  Bytes doublyTerminated = Utf16("abc");
  doublyTerminated.insert(doublyTerminated.end(), {0, 0});
  struct Case {
    const char* name;
    DWORD type;
    Bytes raw;
    bool there;
    RegValue read;
  };
  // A missing or extra terminator still reads as the text. Odd-length text and numbers of the
  // wrong size are refused. Expandable and multi-string values come back with their raw bytes and
  // type as stored.
  const Case cases[] = {
      {"Unterminated", REG_SZ, unterminated, true, Text("abc")},
      {"DoublyTerminated", REG_SZ, doublyTerminated, true, Text("abc")},
      {"OddText", REG_SZ, odd, false, {}},
      {"ShortDword", REG_DWORD, {1, 2, 3}, false, {}},
      {"LongDword", REG_DWORD, {1, 2, 3, 4, 5}, false, {}},
      {"ShortQword", REG_QWORD, {1, 2, 3, 4}, false, {}},
      {"Expandable", REG_EXPAND_SZ, Utf16("%PATH%"), true, Typed(REG_EXPAND_SZ, Utf16("%PATH%"))},
      {"Several", REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0}, true, Typed(REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) SetRaw(c.name, c.type, c.raw);
  platform::RegistryStore store(kKey);
  for (const Case& c : cases) {
    // Preset so that a refused read can be shown to leave the value alone.
    RegValue v = Text("untouched");
    EXPECT_EQ(store.Read(c.name, &v), c.there) << c.name;
    if (!c.there) {
      EXPECT_EQ(v.data, Text("untouched").data) << c.name << ": left alone";
      continue;
    }
    EXPECT_EQ(v.type, c.read.type) << c.name;
    EXPECT_EQ(v.data, c.read.data) << c.name;
  }
  RegValue v;
  EXPECT_FALSE(store.Read("Missing", &v));
  // A key that was never made reads as missing.
  EXPECT_FALSE(platform::RegistryStore("Software\\Lumenfold\\NoSuchKey").Read("Dword", &v));
}

TEST_F(RegistryStoreWindowsTest, OpenMakesTheKeyOrSaysOnceWhyItCannot) {
  platform::RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);

  // No key may have a name of more than 255 characters.
  const std::string tooLong = std::string(kKey) + "\\" + std::string(300, 'k');
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::RegistryStore(tooLong).Open());
  EXPECT_FALSE(platform::RegistryStore(tooLong).Open());
  const std::string said = testing::internal::GetCapturedStderr();
  // Two separate stores fail to open, yet exactly one line is written to standard error.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // The message names the full key under HKEY_CURRENT_USER.
  EXPECT_NE(said.find("HKEY_CURRENT_USER\\"), std::string::npos) << said;
  // Write on a key that cannot be opened fails as well.
  EXPECT_FALSE(platform::RegistryStore(tooLong).Write("Value", Text("x")));
}

// The private registry is a key named by the variable while it lives; its end
// removes the key and puts the variable back as it was.
TEST(PrivateRegistryWindows, IsAKeyThatGoesWithIt) {
  // With no private registry alive, the root is empty.
  EXPECT_EQ(platform::RegistryRoot(), "");
  std::string place;
  {
    platform::PrivateRegistry outer;
    ASSERT_TRUE(outer.Made());
    place = platform::RegistryRoot();
    ASSERT_FALSE(place.empty());
    {
      platform::PrivateRegistry inner;
      // A nested private registry gets a root of its own while it lives.
      EXPECT_NE(platform::RegistryRoot(), place);
    }
    // Ending the inner one brings back the outer root.
    EXPECT_EQ(platform::RegistryRoot(), place);
    platform::RegistryStore store(kKey);
    ASSERT_TRUE(store.Open());
    ASSERT_TRUE(store.Write("Value", Text("x")));
  }
  EXPECT_EQ(platform::RegistryRoot(), "");
  HKEY key = nullptr;
  // The outer one's end deleted its key, including the value written under it.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, platform::WideFromUtf8(place).c_str(), 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
