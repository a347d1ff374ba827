// The settings sheet of Skyloom.exe /c, driven the way a user's clicks reach
// it: this test finds the sheet's window, its pages and their controls by id,
// clicks them, moves the slider with the keys, switches pages and presses OK,
// and checks what the sheet shows and what the registry holds afterwards.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/config/configuration_sheet.h"
#include "platform/private_registry.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/saver_program.h"
#include "tests/windows/test_files.h"

namespace {

using namespace saver_program;

constexpr int kSeconds = 60;

const std::vector<std::wstring> kTitles = {L"   Introduction   ", L"   Music   ", L"   Standard Controls   ",
                                           L"   Custom Controls   "};

// The sheet's window of the process, once it shows.
HWND SheetOf(DWORD process) {
  HWND sheet = FindWindowW(L"#32770", L"Skyloom");
  DWORD owner = 0;
  if (sheet != nullptr) GetWindowThreadProcessId(sheet, &owner);
  return owner == process && IsWindowVisible(sheet) ? sheet : nullptr;
}

// A control's text, asked of the control itself: GetWindowTextW reads only the
// caption kept by the system for a window of another process, which an edit
// or a combo box does not keep its text in.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 10000, &ignored);
  return text;
}

// The tab titles, read through a buffer in the sheet's process: the tab
// control answers into its own address space.
std::vector<std::wstring> TabTitles(HWND sheet, DWORD process) {
  std::vector<std::wstring> titles;
  HWND tabs = FindWindowExW(sheet, nullptr, WC_TABCONTROLW, nullptr);
  HANDLE target = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (tabs == nullptr || target == nullptr) return titles;
  constexpr int kChars = 256;
  auto* remote = static_cast<BYTE*>(
      VirtualAllocEx(target, nullptr, sizeof(TCITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
  const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TCITEMW));
    item.cchTextMax = kChars;
    WriteProcessMemory(target, remote, &item, sizeof item, nullptr);
    SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(remote));
    wchar_t text[kChars] = {};
    ReadProcessMemory(target, remote + sizeof(TCITEMW), text, sizeof text - sizeof(wchar_t), nullptr);
    titles.push_back(text);
  }
  VirtualFreeEx(target, remote, 0, MEM_RELEASE);
  CloseHandle(target);
  return titles;
}

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

int CurrentIndex(HWND sheet) {
  return static_cast<int>(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0));
}

// The visible buttons of the sheet itself (not of its pages), by their text
// without the mnemonic mark.
std::vector<std::wstring> SheetButtons(HWND sheet) {
  std::vector<std::wstring> names;
  for (HWND w = GetWindow(sheet, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(w, name, 32);
    if (_wcsicmp(name, L"Button") != 0 || !IsWindowVisible(w)) continue;
    std::wstring text = TextOf(w);
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    names.push_back(text);
  }
  return names;
}

RECT PlaceIn(HWND sheet, int id) {
  RECT place = {};
  GetWindowRect(GetDlgItem(sheet, id), &place);
  MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

bool Checked(HWND page, int id) { return SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The setting as a DWORD, or -1 when the registry holds none.
long long Dword(const wchar_t* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadSetting(name, &type, &data) || type != REG_DWORD || data.size() != 4) return -1;
  return data[0] | data[1] << 8 | data[2] << 16 | static_cast<long long>(data[3]) << 24;
}

std::wstring StringSetting(const wchar_t* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadSetting(name, &type, &data) || type != REG_SZ) return L"(none)";
  return std::wstring(reinterpret_cast<const wchar_t*>(data.data()));
}

struct Box {
  int id;
  const wchar_t* setting;
};

class ConfigSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(registry_.Made()); }

  void Start() {
    program_ = std::make_unique<Program>(Quoted(SaverPath()) + L" /c");
    ASSERT_TRUE(program_->Started());
    ASSERT_TRUE(WaitUntil([&] { return (sheet_ = SheetOf(program_->Id())) != nullptr; }, kSeconds))
        << "no sheet; the program " << (program_->Running() ? "runs" : "ended with " + std::to_string(program_->ExitCodeWithin(0)));
  }

  // Chooses a page as a click on its tab does; the page shown stores its index.
  HWND Choose(int index) {
    SendMessageW(sheet_, PSM_SETCURSEL, index, 0);
    EXPECT_TRUE(WaitUntil([&] { return CurrentIndex(sheet_) == index; }, kSeconds));
    EXPECT_TRUE(WaitUntil([&] { return Dword(L"CurrentConfigureSheet") == index; }, kSeconds)) << index;
    return CurrentPage(sheet_);
  }

  // Clicks each box: it turns over, and its setting follows it.
  void ClickEachBox(HWND page, const std::vector<Box>& boxes) {
    for (const Box& box : boxes) {
      HWND control = GetDlgItem(page, box.id);
      ASSERT_NE(control, nullptr) << box.id;
      ASSERT_TRUE(IsWindowVisible(control)) << box.id;
      const bool was = Checked(page, box.id);
      const long long stored = Dword(box.setting);
      if (stored >= 0) {
        EXPECT_EQ(was, stored == 1) << box.id << " does not show its setting";
      }
      SendMessageW(control, BM_CLICK, 0, 0);
      EXPECT_EQ(Checked(page, box.id), !was) << box.id;
      EXPECT_TRUE(WaitUntil([&] { return Dword(box.setting) == (was ? 0 : 1); }, kSeconds))
          << box.id << " stored " << Dword(box.setting);
    }
  }

  platform::PrivateRegistry registry_;
  std::unique_ptr<Program> program_;
  HWND sheet_ = nullptr;
};

// One sitting, as a user might go through the sheet: it opens on the page
// stored, with its four tabs and only OK and Help; every control writes
// through at once; a second request meanwhile opens nothing; Restore Defaults
// resets both pages of controls; OK stores the typed music file.
TEST_F(ConfigSheetTest, EveryControlWritesThroughAndOkStoresTheTypedFile) {
  SetDwordSetting(L"CurrentConfigureSheet", 2);
  SetDwordSetting(L"ShowTime", 0);
  // Kept on reset on every run: Restore Defaults must leave them as they are.
  SetDwordSetting(L"SyncClock", 1);
  SetDwordSetting(L"FrameBlending", 1);
  Start();
  EXPECT_EQ(TabTitles(sheet_, program_->Id()), kTitles);
  EXPECT_EQ(CurrentIndex(sheet_), 2);
  EXPECT_EQ(SheetButtons(sheet_), (std::vector<std::wstring>{L"OK", L"Help"}));
  // OK stands 106 pixels left of its place beside the hidden Cancel: one
  // button's step left of Cancel, as Help stands one step right of it.
  const RECT ok = PlaceIn(sheet_, IDOK), cancel = PlaceIn(sheet_, IDCANCEL), help = PlaceIn(sheet_, IDHELP);
  EXPECT_EQ(ok.left, cancel.left - (help.left - cancel.left) - 106);
  EXPECT_EQ(ok.top, cancel.top);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet_, IDCANCEL)));

  HWND page = CurrentPage(sheet_);
  EXPECT_FALSE(Checked(page, 1154));
  // The boxes of settings kept on reset never show.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1161)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1005)));
  std::vector<Box> standard = {{1154, L"ShowTime"},          {1027, L"ShowFramerate"},
                               {1157, L"PermitMonitorPowerSaving"}, {1174, L"BatteryPowerHandling"},
                               {1162, L"OnlyEscapeKeyExits"}, {1028, L"LowDetail"}};
  // With one monitor the primary-monitor box has nothing to choose.
  if (GetSystemMetrics(SM_CMONITORS) < 2)
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1158)));
  else
    standard.push_back({1158, L"PrimaryMonitorOnly"});
  ClickEachBox(page, standard);

  Program second(Quoted(SaverPath()) + L" /c");
  ASSERT_TRUE(second.Started());
  EXPECT_GE(second.ExitCodeWithin(kSeconds), 0) << "a second sheet is shown";
  EXPECT_EQ(SheetOf(second.Id()), nullptr);

  page = Choose(3);
  ClickEachBox(page, {{1049, L"ShowSpaceBackdrop"}, {1051, L"ShowGalaxies"}, {1050, L"ShowStars"},
                      {1054, L"ShowSuns"}, {1053, L"ShowSupernovae"}, {1058, L"ShowMoons"},
                      {1052, L"ShowComets"}, {1055, L"ShowClouds"}, {1059, L"ShowPlanetaryRingsSmooth"},
                      {1060, L"ShowPlanetaryRingsParticles"}, {1048, L"MultiplePlanets"},
                      {1056, L"ShowLensFlares"}, {1061, L"Lighting"}, {1062, L"ShowAsteroids"},
                      {1063, L"MultipleSuns"}});
  // The slider's ends, reached with the keys: 1.0 and 0.0.
  HWND slider = GetDlgItem(page, 1047);
  for (auto [key, bits] : {std::pair<WPARAM, long long>{VK_END, 0x3f800000}, {VK_HOME, 0}}) {
    SendMessageW(slider, WM_KEYDOWN, key, 0);
    SendMessageW(slider, WM_KEYUP, key, 0);
    EXPECT_TRUE(WaitUntil([&] { return Dword(L"CrossfadeTimeFactor") == bits; }, kSeconds))
        << "CrossfadeTimeFactor " << std::hex << Dword(L"CrossfadeTimeFactor");
  }
  SendMessageW(GetDlgItem(page, 1044), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return Dword(L"SceneIntervalEnum") == 3; }, kSeconds));
  EXPECT_FALSE(Checked(page, 1041));

  // Restore Defaults resets this page and the Custom Controls page.
  page = Choose(2);
  SendMessageW(GetDlgItem(page, 1159), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return Dword(L"CrossfadeTimeFactor") == 0x3f19999a; }, kSeconds));
  EXPECT_EQ(Dword(L"ShowTime"), 0);
  EXPECT_FALSE(Checked(page, 1154));
  EXPECT_EQ(Dword(L"SceneIntervalEnum"), 0);
  EXPECT_EQ(Dword(L"ShowComets"), 1);
  EXPECT_EQ(Dword(L"LowDetail"), 0);
  EXPECT_EQ(Dword(L"SyncClock"), 1);
  EXPECT_EQ(Dword(L"FrameBlending"), 1);
  page = Choose(3);
  EXPECT_TRUE(Checked(page, 1041));
  EXPECT_FALSE(Checked(page, 1044));
  EXPECT_TRUE(Checked(page, 1052));
  EXPECT_EQ(SendMessageW(GetDlgItem(page, 1047), TBM_GETPOS, 0, 0), 600);

  page = Choose(1);
  SendMessageW(GetDlgItem(page, 1167), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return Dword(L"MusicType") == 2; }, kSeconds));
  EXPECT_TRUE(Checked(page, 1167));
  EXPECT_FALSE(Checked(page, 1165));
  const std::wstring song = L"C:\\Musik\\Lieder f\u00fcr Dich \u661f.ogg";
  SetWindowTextW(GetDlgItem(page, 1096), song.c_str());
  PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(program_->ExitCodeWithin(kSeconds), 0);
  EXPECT_EQ(StringSetting(L"MusicFilenameSong"), song);
  EXPECT_EQ(Dword(L"CurrentConfigureSheet"), 1);
  EXPECT_EQ(Dword(L"UCC"), 2);  // the refused second request counts too
}

// Waits like WaitUntil while answering the messages sent to this thread's
// windows: a sheet owned by one of them waits for their answers.
bool WaitPumping(const std::function<bool()>& condition, int seconds) {
  return WaitUntil(
      [&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        return condition();
      },
      seconds);
}

// `/c:HWND` runs the sheet as a modal window owned by the window given.
TEST_F(ConfigSheetTest, TheSheetBelongsToTheWindowItWasAskedFrom) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"Display Properties", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  program_ = std::make_unique<Program>(Quoted(SaverPath()) + L" /c:" +
                                       std::to_wstring(reinterpret_cast<std::uintptr_t>(owner)));
  ASSERT_TRUE(program_->Started());
  ASSERT_TRUE(WaitPumping([&] { return (sheet_ = SheetOf(program_->Id())) != nullptr; }, kSeconds));
  EXPECT_EQ(GetWindow(sheet_, GW_OWNER), owner);
  EXPECT_TRUE(WaitPumping([&] { return !IsWindowEnabled(owner); }, kSeconds)) << "the owner is not held while the sheet shows";
  PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_TRUE(WaitPumping([&] { return !program_->Running(); }, kSeconds));
  EXPECT_EQ(program_->ExitCodeWithin(0), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

// The dialog of the process titled `title`, once it shows.
HWND DialogOf(DWORD process, const wchar_t* title) {
  HWND dialog = FindWindowW(L"#32770", title);
  DWORD owner = 0;
  if (dialog != nullptr) GetWindowThreadProcessId(dialog, &owner);
  return owner == process && IsWindowVisible(dialog) ? dialog : nullptr;
}

// Presses a button of a dialog as a click on it does.
void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The file name box of the system's open-file dialog: an edit, or a combo box
// with an edit inside.
HWND FileNameBox(HWND dialog) {
  constexpr int kNameCombo = 0x47C, kNameEdit = 0x480;
  HWND combo = GetDlgItem(dialog, kNameCombo);
  if (combo != nullptr) {
    HWND inside = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    return inside != nullptr ? inside : combo;
  }
  return GetDlgItem(dialog, kNameEdit);
}

// The music pickers are the system's open-file dialog with their titles and
// filters; a file chosen there lands in the page's box, a cancelled choice
// changes nothing, and the playlist picker starts on the filter that fits the
// name in its box.
TEST_F(ConfigSheetTest, MusicPickersAreTheSystemsOpenFileDialog) {
  constexpr int kFilterCombo = 0x470;
  ::TestFolder folder;
  const std::string song = folder / "Lieder f\u00fcr Dich.ogg";
  WriteWholeFile(song, "OggS");
  SetDwordSetting(L"CurrentConfigureSheet", 1);
  Start();
  HWND page = CurrentPage(sheet_);

  PostMessageW(GetDlgItem(page, 1169), BM_CLICK, 0, 0);
  HWND picker = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (picker = DialogOf(program_->Id(), L"Select a music file")) != nullptr; }, kSeconds));
  EXPECT_EQ(TextOf(GetDlgItem(picker, kFilterCombo)), L"Music Files (*.mp3; *.mp2; *.mp1; *.ogg; *.wav)");
  SetWindowTextW(FileNameBox(picker), platform::WideFromUtf8(song).c_str());
  Press(picker, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(GetDlgItem(page, 1096)) == platform::WideFromUtf8(song); }, kSeconds))
      << platform::Utf8FromWide(TextOf(GetDlgItem(page, 1096)));
  EXPECT_TRUE(WaitUntil([&] { return DialogOf(program_->Id(), L"Select a music file") == nullptr; }, kSeconds));

  struct Case {
    const wchar_t* text;
    const wchar_t* filter;
  };
  for (const Case& c : {Case{L"C:\\Lists\\evening.PLS", L"Music Playlists (*.m3u; *.pls; *.ram; *.m2a; *.kpl; *.b4s)"},
                        Case{L"C:\\Songs.v2\\song.mp3", L"Music Files (*.mp3; *.ogg; *.wav; *.wma; *.ra; *.mid; *.midi; *.rmi)"},
                        Case{L"C:\\notes.txt", L"All Files (*.*)"}}) {
    SetWindowTextW(GetDlgItem(page, 1098), c.text);
    PostMessageW(GetDlgItem(page, 1172), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil(
        [&] { return (picker = DialogOf(program_->Id(), L"Select a music file or playlist")) != nullptr; }, kSeconds))
        << platform::Utf8FromWide(c.text);
    EXPECT_EQ(TextOf(GetDlgItem(picker, kFilterCombo)), c.filter) << platform::Utf8FromWide(c.text);
    Press(picker, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return DialogOf(program_->Id(), L"Select a music file or playlist") == nullptr; },
                          kSeconds));
    EXPECT_EQ(TextOf(GetDlgItem(page, 1098)), c.text);
  }
  PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(program_->ExitCodeWithin(kSeconds), 0);
  EXPECT_EQ(platform::Utf8FromWide(StringSetting(L"MusicFilenameSong")), song);
}

// Help and the two links of the Introduction page open through the shell:
// help.htm with the program of its file type, the home page and the e-mail
// address with the programs of their schemes.
TEST_F(ConfigSheetTest, HelpAndLinksOpenThroughTheShell) {
  ::TestFolder folder;
  const std::wstring help = platform::WideFromUtf8(folder / "help"), web = platform::WideFromUtf8(folder / "web"),
                     mail = platform::WideFromUtf8(folder / "mail");
  ClassesEntry page(L".htm", L"Skyloom.TestPage");
  ClassesEntry pageCommand(L"Skyloom.TestPage\\shell\\open\\command", RecordingCommand(help));
  ClassesEntry httpCommand(L"http\\shell\\open\\command", RecordingCommand(web));
  ClassesEntry mailtoCommand(L"mailto\\shell\\open\\command", RecordingCommand(mail));
  SetDwordSetting(L"CurrentConfigureSheet", 0);
  Start();
  HWND intro = CurrentPage(sheet_);

  PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_HELP, 0);
  ASSERT_TRUE(WaitUntil([&] { return RecordedArguments(help).size() == 1; }, kSeconds));
  const std::string handed = RecordedArguments(help)[0];
  EXPECT_EQ(_wcsicmp(platform::WideFromUtf8(handed).c_str(), (saver_program::TestFolder() + L"\\help.htm").c_str()), 0)
      << handed;

  // A click on a link reaches it as a click on its static control.
  for (const auto& [id, record, expected] :
       {std::tuple<int, std::wstring, std::string>{1011, web, "http://www.lumenfold.example/"},
        {1012, mail, "mailto:support@lumenfold.example"}}) {
    HWND link = GetDlgItem(intro, id);
    ASSERT_NE(link, nullptr) << id;
    PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(WaitUntil([&] { return RecordedArguments(record).size() == 1; }, kSeconds)) << id;
    EXPECT_EQ(RecordedArguments(record), std::vector<std::string>{expected}) << id;
  }
  PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
  EXPECT_EQ(program_->ExitCodeWithin(kSeconds), 0);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Skyloom.TestPage");
}

// Help looks for help.htm beside the program when AppDir names no folder.
TEST(ConfigSheetHelp, HelpFileLiesBesideTheProgram) {
  platform::PrivateRegistry registry;
  ASSERT_TRUE(registry.Made());
  const std::wstring expected = saver_program::TestFolder() + L"\\help.htm";
  const std::wstring path = platform::WideFromUtf8(HelpFilePath());
  EXPECT_EQ(GetFileAttributesW(path.c_str()), GetFileAttributesW(expected.c_str())) << platform::Utf8FromWide(path);
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << platform::Utf8FromWide(path);
}

}  // namespace
