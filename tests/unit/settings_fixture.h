#pragma once
// A private registry for the tests of the setting types, and the key's values
// read back from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/private_registry.h"
#include "platform/registry_store.h"

inline constexpr const char* kKey = "Software\\Lumenfold\\SkyloomTest";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(registry_.Made()); }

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
  // The stored value as the export syntax writes it: dword:0000002d, "text",
  // hex(b):01,... for a QWORD, hex:01,... for binary; empty when there is none.
  std::string Stored(const std::string& name) {
    platform::RegValue v;
    if (!platform::RegistryStore(kKey).Read(name, &v)) return "";
    if (v.type == platform::kRegSz) return "\"" + std::string(v.data.begin(), v.data.end()) + "\"";
    char text[16];
    if (v.type == platform::kRegDword) {
      std::snprintf(text, sizeof text, "dword:%02x%02x%02x%02x", v.data[3], v.data[2], v.data[1], v.data[0]);
      return text;
    }
    std::string out = v.type == platform::kRegQword ? "hex(b):" : v.type == platform::kRegBinary ? "hex:" : "?:";
    for (size_t i = 0; i < v.data.size(); ++i) {
      std::snprintf(text, sizeof text, i ? ",%02x" : "%02x", v.data[i]);
      out += text;
    }
    return out;
  }

  platform::PrivateRegistry registry_;
};
