// The audio plug-in loaded as a DLL, complete or not.
#include "platform/audio_library.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system_info.h"
#include "platform/windows/wide_text.h"

namespace {

// The fixture DLLs are built beside the test program.
std::string Beside(const std::string& name) {
  const std::string self = platform::ProgramPath();
  return self.substr(0, self.find_last_of('\\') + 1) + name;
}

TEST(AudioLibraryWindows, LoadsOnlyADllWithAllNineOperations) {
  const std::string text = platform::ProgramPath() + ".txt.dll";
  {
    std::ofstream(std::filesystem::path(platform::WideFromUtf8(text))) << "no DLL at all";
  }
  struct Case {
    std::string path;
    bool loads;
  };
  const Case cases[] = {
      {Beside("audio_plugin_complete.dll"), true},
      {Beside("audio_plugin_incomplete.dll"), false},
      {Beside("no such plugin.dll"), false},
      {text, false},
  };
  for (const Case& c : cases) {
    platform::AudioLibrary library;
    EXPECT_EQ(library.Load(c.path), c.loads) << c.path;
    EXPECT_EQ(library.IsLoaded(), c.loads) << c.path;
    if (!c.loads) {
      EXPECT_EQ(library.Calls().init, nullptr) << c.path;
      continue;
    }
    EXPECT_EQ(library.Calls().getVersion(), SKYLOOM_AUDIO_VERSION + 1);
    EXPECT_EQ(library.Calls().channelPlay(1, 0), 1);
    library.Free();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.Calls().getVersion, nullptr);
  }
  DeleteFileW(platform::WideFromUtf8(text).c_str());
}

// Once loaded, the plug-in stays in memory after Free: what it started may
// still be running.
TEST(AudioLibraryWindows, StaysInMemoryAfterFree) {
  platform::AudioLibrary library;
  ASSERT_TRUE(library.Load(Beside("audio_plugin_complete.dll")));
  library.Free();
  EXPECT_NE(GetModuleHandleW(L"audio_plugin_complete.dll"), nullptr);
}

}  // namespace
