// The AppDir setting on Windows: drive letters, shares and either separator.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "platform/private_registry.h"
#include "platform/system_info.h"
#include "platform/windows/registry_root.h"
#include "platform/windows/wide_text.h"

namespace {

// Each case sets AppDir and reads AppDirFolder back: a relative setting is joined to the program's
// folder with a backslash and "..\\" stays as given, while trailing separators are dropped,
// repeated ones too. A drive root such as "C:\\" or a share root such as "\\\\server\\share\\"
// keeps its separator, and an empty setting gives an empty folder.
TEST(AppDirFolder, WindowsPathsAreAbsoluteOrCountFromTheProgramsFolder) {
  platform::PrivateRegistry registry;
  // The cases only run once the private registry exists, so AppDir is set while that registry is
  // in place.
  ASSERT_TRUE(registry.Made());
  const std::string program = platform::ProgramPath();
  // Either separator ends the folder, so "C:\\bin\\Skyloom.exe" gives "C:\\bin".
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

// An installation for every user records the folder for the whole machine;
// a user's own setting still wins.
TEST(AppDirFolder, TheMachinesFolderServesUsersWithoutTheirOwn) {
  platform::PrivateRegistry registry;
  ASSERT_TRUE(registry.Made());
  // The machine's key is made below the private root, which is why the value is written under
  // HKEY_CURRENT_USER.
  const std::wstring machineKey =
      platform::WideFromUtf8(platform::KeyBelowRoot(platform::RegistryRoot(), "Machine\\Software\\Lumenfold\\Skyloom"));
  const std::wstring installed = L"C:\\Program Files\\Lumenfold\\Skyloom";
  // The byte count includes the terminating null: 34 characters take (34 + 1) * 2 = 70 bytes.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, machineKey.c_str(), L"AppDir", REG_SZ, installed.c_str(),
                            static_cast<DWORD>((installed.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  // An empty setting falls back to the machine's folder; a user's own folder wins and loses its
  // trailing separator.
  const struct {
    const char* setting;
    std::string folder;
  } cases[] = {
      {"", "C:\\Program Files\\Lumenfold\\Skyloom"},
      {"D:\\mine\\", "D:\\mine"},
  };
  for (const auto& c : cases) {
    AppDir.Set(c.setting);
    EXPECT_EQ(AppDirFolder(), c.folder) << c.setting;
  }
}

}  // namespace
