// A private registry between the user's settings and a run that changes them.
#include "platform/private_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry_store.h"
#include "platform/system_info.h"

namespace {

const char* kKey = "Software\\Lumenfold\\SkyloomPrivateTest";
const char* kWriterKey = "Software\\Lumenfold\\Skyloom";  // where registry_writer writes

void WriteDword(const char* key, const std::string& name, std::uint32_t x) {
  platform::RegistryStore store(key);
  ASSERT_TRUE(store.Open());
  platform::RegValue v;
  v.type = platform::kRegDword;
  v.data = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x >> 16),
            static_cast<std::uint8_t>(x >> 24)};
  ASSERT_TRUE(store.Write(name, v));
}

// The stored DWORD, or -1 when there is none.
long long ReadDword(const char* key, const std::string& name) {
  platform::RegValue v;
  if (!platform::RegistryStore(key).Read(name, &v) || v.type != platform::kRegDword) return -1;
  return v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<long long>(v.data[3]) << 24;
}

// Runs registry_writer, built beside this program, to its end.
int RunWriter(const std::string& arguments) {
  const std::string self = platform::ProgramPath();
  const std::string writer = self.substr(0, self.find_last_of("/\\") + 1) + "registry_writer";
  return std::system(("\"" + writer + "\" " + arguments).c_str());
}

TEST(PrivateRegistry, TakesTheChangesOfThisProcessAndItsProgramsAndKeepsThem) {
  WriteDword(kKey, "Kept", 1);
  WriteDword(kKey, "Changed", 1);
  WriteDword(kWriterKey, "PrivateChild1", 99);
  {
    platform::PrivateRegistry registry;
    ASSERT_TRUE(registry.Made());
    EXPECT_EQ(ReadDword(kKey, "Kept"), -1) << "empty at first";
    ASSERT_TRUE(registry.CopyKey(kKey));
    EXPECT_TRUE(registry.CopyKey("Software\\Lumenfold\\NoSuchKey")) << "a missing key copies as nothing";
    EXPECT_EQ(ReadDword(kKey, "Kept"), 1);
    WriteDword(kKey, "Changed", 2);
    EXPECT_EQ(ReadDword(kKey, "Changed"), 2);

    ASSERT_EQ(RunWriter("names PrivateChild 2"), 0);
    EXPECT_EQ(ReadDword(kWriterKey, "PrivateChild1"), 1) << "a program started meanwhile writes here too";

    {
      platform::PrivateRegistry inner;
      ASSERT_TRUE(inner.Made());
      ASSERT_TRUE(inner.CopyKey(kKey));
      EXPECT_EQ(ReadDword(kKey, "Changed"), 2) << "copied from the registry in force, not the user's";
      WriteDword(kKey, "Changed", 3);
    }
    EXPECT_EQ(ReadDword(kKey, "Changed"), 2) << "the outer one is back in force";
  }
  EXPECT_EQ(ReadDword(kKey, "Changed"), 1);
  EXPECT_EQ(ReadDword(kWriterKey, "PrivateChild1"), 99);

  platform::PrivateRegistry again;
  EXPECT_EQ(ReadDword(kKey, "Changed"), -1) << "a new one holds nothing of the last";
}

}  // namespace
