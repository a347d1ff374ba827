// The AppDir setting on Windows: drive letters, shares and either separator.
#include <gtest/gtest.h>

#include <string>

#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "platform/private_registry.h"
#include "platform/system_info.h"

namespace {

TEST(AppDirFolder, WindowsPathsAreAbsoluteOrCountFromTheProgramsFolder) {
  platform::PrivateRegistry registry;
  ASSERT_TRUE(registry.Made());
  const std::string program = platform::ProgramPath();
  const std::string programFolder = program.substr(0, program.find_last_of("\\/"));
  const struct {
    const char* setting;
    std::string folder;
  } cases[] = {
      {"", ""},
      {"shots", programFolder + "\\shots"},
      {"..\\shots\\", programFolder + "\\..\\shots"},
      {"C:\\Program Files\\Lumenfold\\Skyloom\\", "C:\\Program Files\\Lumenfold\\Skyloom"},
      {"D:/skyloom//", "D:/skyloom"},
      {"C:\\", "C:\\"},
      {"\\\\server\\share\\skyloom\\", "\\\\server\\share\\skyloom"},
      {"\\\\server\\share\\", "\\\\server\\share\\"},
  };
  for (const auto& c : cases) {
    AppDir.Set(c.setting);
    EXPECT_EQ(AppDirFolder(), c.folder) << c.setting;
  }
}

}  // namespace
