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

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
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
      if (stored >= 0) EXPECT_EQ(was, stored == 1) << box.id << " does not show its setting";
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

// Help looks for help.htm beside the program when AppDir names no folder.
TEST(ConfigSheetHelp, HelpFileLiesBesideTheProgram) {
  platform::PrivateRegistry registry;
  ASSERT_TRUE(registry.Made());
  const std::wstring expected = TestFolder() + L"\\help.htm";
  const std::wstring path = platform::WideFromUtf8(HelpFilePath());
  EXPECT_EQ(GetFileAttributesW(path.c_str()), GetFileAttributesW(expected.c_str())) << platform::Utf8FromWide(path);
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << platform::Utf8FromWide(path);
}

}  // namespace
