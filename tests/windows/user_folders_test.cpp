// The user's folders as the system has them at the moment of asking.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/user_folders.h"
#include "platform/windows/wide_text.h"

namespace {

// The per-user registry key that holds the shell folder paths; its values may contain environment
// variables that are not yet expanded.
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(name, value, MAX_PATH);
  return value;
}

// The user moves the Pictures folder while the program runs: the next call
// names the new one.
TEST(PicturesFolder, FollowsTheFolderTheUserMovedItTo) {
  const std::string before = platform::PicturesFolder();
  ASSERT_FALSE(before.empty());
  // The current value is saved unexpanded (RRF_NOEXPAND) together with its type, so it can be
  // written back exactly as it was.
  wchar_t saved[MAX_PATH] = {};
  DWORD savedSize = sizeof saved;
  DWORD savedType = 0;
  const bool hadValue = RegGetValueW(HKEY_CURRENT_USER, kShellFolders, L"My Pictures",
                                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &savedType, saved,
                                     &savedSize) == ERROR_SUCCESS;

  // Using REG_EXPAND_SZ with %USERPROFILE% checks that PicturesFolder expands variables, and the
  // letter outside ASCII checks the UTF-8 conversion.
  const std::wstring moved = L"%USERPROFILE%\\Bilder \u00fc";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"My Pictures", REG_EXPAND_SZ, moved.c_str(),
                            static_cast<DWORD>(sizeof(wchar_t) * (moved.size() + 1))),
            ERROR_SUCCESS);
  // The registry is restored right after this read, before any expectation can fail, so a failing
  // test still leaves the user's setting as it was.
  const std::string after = platform::PicturesFolder();
  if (hadValue) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"My Pictures", savedType, saved, savedSize);
  } else {
    // When there was no value before, deleting it puts the key back the way it was.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"My Pictures");
  }
  EXPECT_EQ(after, platform::Utf8FromWide(Environment(L"USERPROFILE") + L"\\Bilder \u00fc"));
  // Once the registry is restored, the answer must match the original again, which shows that the
  // result is not cached.
  EXPECT_EQ(platform::PicturesFolder(), before);
}

TEST(WallpaperPictureFolder, IsTheProgramsFolderInTheLocalApplicationData) {
  EXPECT_EQ(platform::WallpaperPictureFolder("Lumenfold", "Skyloom"),
            platform::Utf8FromWide(Environment(L"LOCALAPPDATA") + L"\\Lumenfold\\Skyloom"));
}

}  // namespace
