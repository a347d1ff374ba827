// SkyloomSetup-<version>.exe run silently as an administrator deploys it, in a
// fresh copy of the test prefix (with_fresh_prefix.sh): every file, shortcut
// and key in place, the installed saver and its companions working from
// there, and the silent uninstaller taking everything away again but the
// user's own settings.
#include <windows.h>
#include <commctrl.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "tests/windows/saver_program.h"

namespace {

using namespace saver_program;

const int kSeconds = 60;
// The uninstaller hands its work to a copy of itself and returns at once.
const int kUninstallSeconds = 120;

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::wstring SystemFolder() { return KnownFolder(FOLDERID_System); }
std::wstring InstallFolder() { return KnownFolder(FOLDERID_ProgramFiles) + L"\\Lumenfold\\Skyloom"; }
std::wstring MenuFolder() { return KnownFolder(FOLDERID_CommonPrograms) + L"\\Skyloom"; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every file and folder the installer makes.
std::vector<std::wstring> InstalledPaths() {
  return {SystemFolder() + L"\\Skyloom.scr",
          SystemFolder() + L"\\Skyloom.exe",
          SystemFolder() + L"\\SKYLOOM.DLL",
          InstallFolder() + L"\\skyloom-audio.dll",
          InstallFolder() + L"\\help.htm",
          InstallFolder() + L"\\SkyloomLauncher.exe",
          InstallFolder() + L"\\Uninstall.exe",
          InstallFolder(),
          KnownFolder(FOLDERID_ProgramFiles) + L"\\Lumenfold",
          MenuFolder() + L"\\Skyloom Settings.lnk",
          MenuFolder() + L"\\Skyloom Home Page.lnk",
          MenuFolder() + L"\\Uninstall Skyloom.lnk",
          MenuFolder()};
}

const wchar_t kMachineKey[] = L"Software\\Lumenfold\\Skyloom";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Skyloom";
const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// A text value, or "<none>".
std::wstring Text(HKEY root, const std::wstring& key, const wchar_t* name) {
  wchar_t value[2048] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return L"<none>";
  return value;
}

long long Dword(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return -1;
  return value;
}

void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  ASSERT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

// What a shortcut starts: the program, its arguments and its working folder.
struct Shortcut {
  std::wstring target, arguments, folder;
};

Shortcut ReadShortcut(const std::wstring& path) {
  Shortcut shortcut;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return shortcut;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
      wchar_t text[MAX_PATH] = {};
      link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
      shortcut.target = text;
      link->GetArguments(text, MAX_PATH);
      shortcut.arguments = text;
      link->GetWorkingDirectory(text, MAX_PATH);
      shortcut.folder = text;
    }
    file->Release();
  }
  link->Release();
  return shortcut;
}

long RunSetup(const std::wstring& arguments) {
  Program setup(Quoted(TestFolder() + L"\\SkyloomSetup-1.0.0.exe") + L" " + arguments);
  EXPECT_TRUE(setup.Started());
  return setup.ExitCodeWithin(kSeconds);
}

// Runs the quiet uninstall command the system's list of installed apps holds,
// and waits until nothing of the installation is left.
void UninstallQuietly() {
  const std::wstring command = Text(HKEY_LOCAL_MACHINE, kUninstallKey, L"QuietUninstallString");
  ASSERT_NE(command, L"<none>");
  Program uninstaller(command);
  ASSERT_TRUE(uninstaller.Started());
  EXPECT_EQ(uninstaller.ExitCodeWithin(kSeconds), 0);
  for (const std::wstring& path : InstalledPaths()) {
    EXPECT_TRUE(WaitUntil([&] { return !Exists(path); }, kUninstallSeconds)) << platform::Utf8FromWide(path);
  }
  EXPECT_TRUE(WaitUntil([&] { return !KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey); }, kUninstallSeconds));
  EXPECT_TRUE(WaitUntil([&] { return !KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Lumenfold"); }, kUninstallSeconds));
}

// Whether the captured sound holds anything but silence: a 16-bit sample
// after the WAV header well away from zero.
bool SoundCaptured() {
  const char* capture = std::getenv("SKYLOOM_SOUND_CAPTURE");
  if (capture == nullptr) return false;
  FILE* file = _wfopen(platform::WideFromUtf8(capture).c_str(), L"rb");
  if (file == nullptr) return false;
  std::vector<std::int16_t> samples(1 << 16);
  std::fseek(file, 44, SEEK_SET);
  bool heard = false;
  for (std::size_t got; !heard && (got = std::fread(samples.data(), 2, samples.size(), file)) > 0;) {
    for (std::size_t i = 0; i < got && !heard; ++i) heard = std::abs(samples[i]) > 1000;
  }
  std::fclose(file);
  return heard;
}

class InstallerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (std::getenv("SKYLOOM_SOUND_CAPTURE") == nullptr) return;
    installed_ = RunSetup(L"/S") == 0;
  }
  static void TearDownTestSuite() { CoUninitialize(); }
  void SetUp() override {
    if (std::getenv("SKYLOOM_SOUND_CAPTURE") == nullptr) GTEST_SKIP() << "run through with_fresh_prefix.sh";
    ASSERT_TRUE(installed_) << "the silent installation failed";
  }
  static inline bool installed_ = false;
};

TEST_F(InstallerTest, SilentInstallPlacesEveryFileShortcutAndKey) {
  for (const std::wstring& path : InstalledPaths()) EXPECT_TRUE(Exists(path)) << platform::Utf8FromWide(path);

  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kMachineKey, L"AppDir"), InstallFolder());

  const std::wstring launcher = InstallFolder() + L"\\SkyloomLauncher.exe";
  const struct {
    const wchar_t* name;
    Shortcut expected;
  } shortcuts[] = {
      {L"Skyloom Settings.lnk", {launcher, L"-config", SystemFolder()}},
      {L"Skyloom Home Page.lnk", {launcher, L"-homepage", SystemFolder()}},
      {L"Uninstall Skyloom.lnk", {InstallFolder() + L"\\Uninstall.exe", L"", InstallFolder()}},
  };
  for (const auto& s : shortcuts) {
    const Shortcut found = ReadShortcut(MenuFolder() + L"\\" + s.name);
    EXPECT_EQ(_wcsicmp(found.target.c_str(), s.expected.target.c_str()), 0) << platform::Utf8FromWide(found.target);
    EXPECT_EQ(found.arguments, s.expected.arguments) << platform::Utf8FromWide(s.name);
    EXPECT_EQ(_wcsicmp(found.folder.c_str(), s.expected.folder.c_str()), 0) << platform::Utf8FromWide(found.folder);
  }

  const std::wstring uninstaller = Quoted(InstallFolder() + L"\\Uninstall.exe");
  const struct {
    const wchar_t* name;
    std::wstring value;
  } texts[] = {
      {L"DisplayName", L"Skyloom"},
      {L"Publisher", L"Lumenfold"},
      {L"DisplayVersion", L"1.0.0"},
      {L"DisplayIcon", SystemFolder() + L"\\Skyloom.exe,0"},
      {L"UninstallString", uninstaller},
      {L"QuietUninstallString", uninstaller + L" /S"},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(_wcsicmp(Text(HKEY_LOCAL_MACHINE, kUninstallKey, t.name).c_str(), t.value.c_str()), 0)
        << platform::Utf8FromWide(t.name) << ": " << platform::Utf8FromWide(Text(HKEY_LOCAL_MACHINE, kUninstallKey, t.name));
  }
  // In kilobytes: at least the saver and its resource library.
  EXPECT_GT(Dword(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize"), 1000);
  // A silent installation leaves the user's screen saver as it was.
  EXPECT_EQ(Text(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE"), L"<none>");
}

// Started as the system starts the screen saver, the saver draws full screen
// and plays its soundtrack through the audio library of the installation
// folder.
TEST_F(InstallerTest, TheInstalledSaverRunsThroughItsRelayWithMusic) {
  RelayedSaverRunsUntilAKey(SystemFolder() + L"\\Skyloom.scr", [] {
    EXPECT_TRUE(WaitUntil(SoundCaptured, kSeconds)) << "no music";
  });
}

// The Settings shortcut opens the sheet, whose Help opens help.htm from the
// installation folder.
TEST_F(InstallerTest, TheSettingsShortcutOpensTheSheetWhoseHelpFindsItsPage) {
  // The verbs of screen saver files as Windows has them, where Wine has none.
  std::unique_ptr<ClassesEntry> type, config;
  if (ClassesEntry::Current(L".scr").empty()) type = std::make_unique<ClassesEntry>(L".scr", L"scrfile");
  const std::wstring scrType = ClassesEntry::Current(L".scr");
  if (ClassesEntry::Current(scrType + L"\\shell\\config\\command").empty())
    config = std::make_unique<ClassesEntry>(scrType + L"\\shell\\config\\command", L"\"%1\"");
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring record = std::wstring(temp) + L"skyloom-help-" + std::to_wstring(GetCurrentProcessId());
  ClassesEntry page(L".htm", L"Skyloom.TestPage");
  ClassesEntry pageCommand(L"Skyloom.TestPage\\shell\\open\\command", RecordingCommand(record));

  const Shortcut settings = ReadShortcut(MenuFolder() + L"\\Skyloom Settings.lnk");
  {
    // Started as the shortcut starts it.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    std::wstring line = Quoted(settings.target) + L" " + settings.arguments;
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, settings.folder.c_str(),
                               &startup, &started));
    EXPECT_EQ(WaitForSingleObject(started.hProcess, kSeconds * 1000), WAIT_OBJECT_0);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  HWND sheet = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (sheet = FindWindowW(L"#32770", L"Skyloom")) != nullptr; }, kSeconds));
  DWORD saver = 0;
  GetWindowThreadProcessId(sheet, &saver);
  PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_HELP, 0);
  EXPECT_TRUE(WaitUntil([&] { return !RecordedArguments(record).empty(); }, kSeconds));
  const std::vector<std::string> handed = RecordedArguments(record);
  EXPECT_EQ(handed.size(), 1u);
  for (const std::string& file : handed) {
    EXPECT_EQ(_wcsicmp(platform::WideFromUtf8(file).c_str(), (InstallFolder() + L"\\help.htm").c_str()), 0) << file;
  }
  // Closed whatever happened: a program still running could not be removed.
  PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(saver); }, kSeconds));
  DeleteFileW(record.c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Skyloom.TestPage");
}

// The uninstaller's visible window (its title is followed by a blank).
HWND UninstallerWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        if (!IsWindowVisible(window) || wcsncmp(title, L"Skyloom Uninstall", 17) != 0) return TRUE;
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The uninstaller of a silent installation still asks a user who starts it.
TEST_F(InstallerTest, TheUninstallerAsksUnlessToldToBeSilent) {
  const std::wstring command = Text(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString");
  Program uninstaller(command);
  ASSERT_TRUE(uninstaller.Started());
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = UninstallerWindow()) != nullptr; }, kSeconds));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return UninstallerWindow() == nullptr; }, kSeconds));
  for (const std::wstring& path : InstalledPaths()) EXPECT_TRUE(Exists(path)) << platform::Utf8FromWide(path);
}

// The button of a window or of the pages inside it with that text, or null.
HWND ButtonWithText(HWND window, const wchar_t* text) {
  struct Search {
    const wchar_t* text;
    HWND found;
  } search = {text, nullptr};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        auto* search = reinterpret_cast<Search*>(param);
        wchar_t name[16] = {}, title[128] = {};
        GetClassNameW(child, name, 16);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(child, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG, 5000, &ignored);
        if (_wcsicmp(name, L"Button") != 0 || wcscmp(title, search->text) != 0 || !IsWindowVisible(child)) return TRUE;
        search->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Goes on to the uninstaller's next page, as a click on its Next or
// Uninstall button does.
void PressNext(HWND window) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
}

// A user who ticks the uninstaller's box loses their own settings with the
// program.
TEST_F(InstallerTest, TheUninstallersBoxRemovesTheUsersSettingsToo) {
  if (!Exists(SystemFolder() + L"\\Skyloom.scr")) {
    ASSERT_EQ(RunSetup(L"/S"), 0);
  }
  SetText(HKEY_CURRENT_USER, L"Software\\Lumenfold\\Skyloom", L"MusicFilenameSong", L"C:\\music\\song.ogg");
  Program uninstaller(Text(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"));
  ASSERT_TRUE(uninstaller.Started());
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = UninstallerWindow()) != nullptr; }, kSeconds));
  PressNext(window);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = ButtonWithText(window, L"&Remove my Skyloom settings too")) != nullptr; },
                        kSeconds));
  PostMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        DWORD_PTR state = 0;
        SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
        return state == BST_CHECKED;
      },
      kSeconds));
  PressNext(window);
  for (const std::wstring& path : InstalledPaths())
    EXPECT_TRUE(WaitUntil([&] { return !Exists(path); }, kUninstallSeconds)) << platform::Utf8FromWide(path);
  EXPECT_TRUE(WaitUntil([&] { return !KeyExists(HKEY_CURRENT_USER, L"Software\\Lumenfold\\Skyloom"); }, kUninstallSeconds));
  // The last page: Finish closes it.
  EXPECT_TRUE(WaitUntil(
      [&] {
        if (UninstallerWindow() != nullptr) PressNext(UninstallerWindow());
        return UninstallerWindow() == nullptr;
      },
      kSeconds));
}

// Last: the silent uninstaller takes away all the installer made, and the
// user's own settings stay. The screen saver setting goes only while it still
// names Skyloom; each case installs afresh.
TEST_F(InstallerTest, SilentUninstallLeavesNothingButTheUsersSettings) {
  const struct {
    std::wstring screenSaver;
    std::wstring after;
  } cases[] = {
      {SystemFolder() + L"\\Skyloom.scr", L"<none>"},
      {SystemFolder() + L"\\Other.scr", SystemFolder() + L"\\Other.scr"},
  };
  SetText(HKEY_CURRENT_USER, L"Software\\Lumenfold\\Skyloom", L"MusicFilenameSong", L"C:\\music\\song.ogg");
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf8FromWide(c.screenSaver));
    if (!Exists(SystemFolder() + L"\\Skyloom.scr")) {
      ASSERT_EQ(RunSetup(L"/S"), 0);
    }
    SetText(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE", c.screenSaver);
    UninstallQuietly();
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE"), c.after);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Software\\Lumenfold\\Skyloom", L"MusicFilenameSong"), L"C:\\music\\song.ogg");
  }
}

}  // namespace
