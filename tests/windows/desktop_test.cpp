// Message boxes, the desktop's pixels, windows of other processes and the
// wallpaper, on a real display: one program, so that its windows never meet
// those of another test. Skipped without a display (DISPLAY unset under Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop_capture.h"
#include "platform/foreign_window.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/wallpaper.h"
#include "platform/windows/host_window_internal.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/test_files.h"

namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called with no buffer, the function returns the size the value would need, counting its
    // terminator, so an empty DISPLAY still gives 1 and only an absent one gives 0.
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no display (DISPLAY is not set)";
  }
};

// ---- Message boxes -------------------------------------------------------

// Wine's message boxes do not take MB_TOPMOST (they are put on top of the
// others once, not kept there), so that is only seen on Windows itself.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// What a message box showed, read from its controls.
struct BoxSeen {
  // Set by the presser once it has found the box; the test asserts it before trusting the other
  // fields.
  bool found = false;
  std::wstring title;
  std::wstring text;
  bool topmost = false;
  HICON icon = nullptr;
  // Control IDs in the order the children were enumerated; the test sorts them before comparing.
  std::vector<int> buttons;
};

// Callback for EnumChildWindows on the box: a button adds its ID, an icon static gives its icon
// handle, and any other static gives its text. Returning TRUE keeps the enumeration going over
// every child.
BOOL CALLBACK ReadControl(HWND control, LPARAM data) {
  auto* seen = reinterpret_cast<BoxSeen*>(data);
  wchar_t className[32] = {};
  GetClassNameW(control, className, 32);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  if (lstrcmpiW(className, L"Button") == 0) {
    seen->buttons.push_back(GetDlgCtrlID(control));
  } else if (lstrcmpiW(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
    seen->icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
  } else if (lstrcmpiW(className, L"Static") == 0) {
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    // Empty statics are skipped so they cannot wipe the message; with several non-empty ones, the
    // last enumerated wins.
    if (text[0] != L'\0') seen->text = text;
  }
  return TRUE;
}

// Shows a box on this thread while another finds it among this thread's
// windows, reads it and presses `press`.
platform::MessageAnswer ShowAndPress(const std::string& caption, const std::string& text, platform::MessageIcon icon,
                                     platform::MessageButtons buttons, int press, BoxSeen* seen) {
  // Read on the showing thread, since the box will belong to it; the presser runs elsewhere and
  // needs this ID.
  const DWORD thread = GetCurrentThreadId();
  std::thread presser([&] {
    // The lambda returns false while no box exists yet, because the box only appears once
    // ShowMessageBox below is running.
    Eventually([&] {
      HWND box = nullptr;
      EnumThreadWindows(
          thread,
          [](HWND window, LPARAM found) -> BOOL {
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            // "#32770" is the system dialog class. Hidden dialogs are passed over, and returning
            // FALSE stops the enumeration at the first visible match.
            if (lstrcmpW(className, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) return false;
      seen->found = true;
      wchar_t title[256] = {};
      GetWindowTextW(box, title, 256);
      seen->title = title;
      seen->topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      EnumChildWindows(box, ReadControl, reinterpret_cast<LPARAM>(seen));
      // Posted, so the presser never waits on the box's thread. The box's own message loop takes
      // this as a click on the control whose ID is press, which closes the box with that answer.
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), 0);
      return true;
    });
  });
  // Blocks this thread until the presser's click closes the box.
  const platform::MessageAnswer answer = platform::ShowMessageBox(caption, text, icon, buttons);
  // The thread must be joined before it is destroyed, or std::terminate runs. Joining also orders
  // the presser's writes to seen before the caller reads them.
  presser.join();
  return answer;
}

TEST_F(DesktopTest, MessageBoxShowsTextIconAndButtonsAndAnswersThePressedOne) {
  const struct {
    const char* caption;
    const char* text;
    platform::MessageIcon icon;
    const wchar_t* iconName;  // null: no icon
    platform::MessageButtons buttons;
    std::vector<int> shownButtons;
    int press;
    platform::MessageAnswer answer;
    // Expected window title; in the first case an empty caption is expected to show as "Error".
    const wchar_t* title;
  } cases[] = {
      {"", "Line one\r\nLine two \xE2\x9C\x93", platform::MessageIcon::kError, IDI_ERROR, platform::MessageButtons::kOk,
       {IDOK}, IDOK, platform::MessageAnswer::kOk, L"Error"},
      {"Skyloom \xC3\xA9", "Send the report?", platform::MessageIcon::kWarning, IDI_WARNING,
       platform::MessageButtons::kYesNo, {IDYES, IDNO}, IDYES, platform::MessageAnswer::kYes, L"Skyloom \u00e9"},
      {"Skyloom", "Send the report?", platform::MessageIcon::kInformation, IDI_INFORMATION,
       platform::MessageButtons::kYesNo, {IDYES, IDNO}, IDNO, platform::MessageAnswer::kNo, L"Skyloom"},
      {"Skyloom", "Plain", platform::MessageIcon::kNone, nullptr, platform::MessageButtons::kOk, {IDOK}, IDOK,
       platform::MessageAnswer::kOk, L"Skyloom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BoxSeen seen;
    EXPECT_EQ(ShowAndPress(c.caption, c.text, c.icon, c.buttons, c.press, &seen), c.answer);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(Utf8FromWide(seen.text), c.text);
    if (!UnderWine()) {
      EXPECT_TRUE(seen.topmost) << "the box could be hidden behind a full-screen window";
    }
    // LoadIconW with no module returns the shared system icon, so the handles can be compared.
    // With kNone no icon static exists, and icon stays nullptr.
    EXPECT_EQ(seen.icon, c.iconName != nullptr ? LoadIconW(nullptr, c.iconName) : nullptr);
    // IDOK is 1, IDYES 6 and IDNO 7, so each expected list is already in ascending order.
    std::sort(seen.buttons.begin(), seen.buttons.end());
    EXPECT_EQ(seen.buttons, c.shownButtons);
  }
}

// ---- The desktop under a window ------------------------------------------

const int kWidth = 64;
const int kHeight = 48;
// Four distinct colours, so a single pixel shows whether rows came out flipped or sides swapped.
const COLORREF kTopLeft = RGB(255, 0, 0);
const COLORREF kTopRight = RGB(0, 255, 0);
const COLORREF kBottomLeft = RGB(0, 0, 255);
const COLORREF kBottomRight = RGB(255, 255, 0);

LRESULT CALLBACK QuadrantsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const struct {
    RECT area;
    COLORREF colour;
  } quadrants[] = {{{0, 0, kWidth / 2, kHeight / 2}, kTopLeft},
                   {{kWidth / 2, 0, kWidth, kHeight / 2}, kTopRight},
                   {{0, kHeight / 2, kWidth / 2, kHeight}, kBottomLeft},
                   {{kWidth / 2, kHeight / 2, kWidth, kHeight}, kBottomRight}};
  for (const auto& q : quadrants) {
    // FillRect does not take the brush, so each brush is deleted right after its quadrant is
    // filled.
    HBRUSH brush = CreateSolidBrush(q.colour);
    FillRect(dc, &q.area, brush);
    DeleteObject(brush);
  }
  EndPaint(window, &paint);
  return 0;
}

// A borderless window of the given procedure, shown or not.
HWND PlainWindow(const wchar_t* className, WNDPROC procedure, int x, int y, bool shown) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  // WS_POPUP gives no frame, so the client area is exactly kWidth by kHeight. WS_EX_TOPMOST keeps
  // other windows off it. Registering the same class name a second time fails, but the earlier
  // class is then used.
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, className, L"", WS_POPUP | (shown ? WS_VISIBLE : 0), x, y,
                         kWidth, kHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
}

// Destroys a window at the end of a test, however the test ends.
struct WindowGone {
  HWND window;
  ~WindowGone() {
    // A null handle is skipped, so a failed creation needs no extra check.
    if (window != nullptr) DestroyWindow(window);
  }
};

// Dispatches every message already waiting on this thread without blocking, so pending WM_PAINTs
// are handled before the screen is read.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// A pixel of the captured buffer, counted from the window's top left.
COLORREF PixelAt(const std::vector<unsigned char>& pixels, int x, int y) {
  // Each row is padded to a multiple of 4 bytes: 64 * 3 = 192 needs no padding, while a width of
  // 63 would give 189, rounded up to 192.
  const int rowBytes = (kWidth * 3 + 3) & ~3;
  // Rows are stored bottom first, so y = 0 maps to row kHeight - 1 = 47.
  const unsigned char* p = &pixels[static_cast<std::size_t>((kHeight - 1 - y) * rowBytes + x * 3)];
  // Each pixel is stored blue, green, red, so the bytes are reversed into RGB.
  return RGB(p[2], p[1], p[0]);
}

TEST_F(DesktopTest, CaptureReadsTheScreenUnderTheWindowBottomRowFirst) {
  const int left = 200;
  const int top = 150;
  HWND quadrants = PlainWindow(L"CaptureQuadrants", QuadrantsProc, left, top, true);
  ASSERT_NE(quadrants, nullptr);
  WindowGone quadrantsGone{quadrants};
  UpdateWindow(quadrants);
  Pump();
  // The window that is about to cover that area, not shown yet.
  platform::HostWindow cover = {PlainWindow(L"CaptureCover", DefWindowProcW, left, top, false)};
  ASSERT_NE(cover.hwnd, nullptr);
  WindowGone coverGone{cover.hwnd};

  // 192 * 48 = 9216 bytes, prefilled with 0x55 so a capture that writes nothing can pass neither
  // as black nor as a quadrant colour.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(((kWidth * 3 + 3) & ~3) * kHeight), 0x55);
  // Polled, since the painted quadrants reach the screen some time after painting.
  const bool shown = Eventually([&] {
    Pump();
    return platform::CaptureDesktopArea(&cover, kWidth, kHeight, pixels.data()) &&
           PixelAt(pixels, kWidth / 4, kHeight / 4) == kTopLeft;
  });
  ASSERT_TRUE(shown) << "the quadrants never showed on the screen";
  EXPECT_EQ(PixelAt(pixels, 3 * kWidth / 4, kHeight / 4), kTopRight);
  EXPECT_EQ(PixelAt(pixels, kWidth / 4, 3 * kHeight / 4), kBottomLeft);
  EXPECT_EQ(PixelAt(pixels, 3 * kWidth / 4, 3 * kHeight / 4), kBottomRight);

  // Half beyond the screen's left edge: that half is black.
  SetWindowPos(quadrants, nullptr, 0, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The cover now spans screen x from -32 to 31 and the quadrants 0 to 63. Captured x = 48 is
  // screen x = 16, inside the red top-left quadrant, while captured x = 16 is screen x = -16, off
  // the screen.
  SetWindowPos(cover.hwnd, nullptr, -kWidth / 2, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(quadrants);
  ASSERT_TRUE(Eventually([&] {
    Pump();
    return platform::CaptureDesktopArea(&cover, kWidth, kHeight, pixels.data()) &&
           PixelAt(pixels, 3 * kWidth / 4, kHeight / 4) == kTopLeft;
  }));
  EXPECT_EQ(PixelAt(pixels, 3 * kWidth / 4, 3 * kHeight / 4), kBottomLeft);
  EXPECT_EQ(PixelAt(pixels, kWidth / 4, kHeight / 4), RGB(0, 0, 0));
  // Rows are stored bottom first, so this is the very first pixel in the buffer.
  EXPECT_EQ(PixelAt(pixels, 0, kHeight - 1), RGB(0, 0, 0));
  // The row padding is left as the layout has it, and nothing beyond.
  EXPECT_EQ(pixels.size(), static_cast<std::size_t>(((kWidth * 3 + 3) & ~3) * kHeight));

  // A window record with no handle, no record at all, and a zero width must each make the capture
  // fail.
  platform::HostWindow none = {nullptr};
  EXPECT_FALSE(platform::CaptureDesktopArea(&none, kWidth, kHeight, pixels.data()));
  EXPECT_FALSE(platform::CaptureDesktopArea(nullptr, kWidth, kHeight, pixels.data()));
  EXPECT_FALSE(platform::CaptureDesktopArea(&cover, 0, kHeight, pixels.data()));
}

// ---- Windows of another process -------------------------------------------

std::string WindowTitle(std::uint64_t window) {
  wchar_t title[256] = {};
  // The 64-bit value holds a window handle, converted back through uintptr_t.
  GetWindowTextW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), title, 256);
  return Utf8FromWide(title);
}

TEST_F(DesktopTest, WindowsOfAnotherProcessAreFoundAndHidden) {
  TestFolder folder;
  // The helper is started in its "window" mode with the title to show and a file path; a positive
  // result is the new process's ID.
  const int pid = platform::SpawnProcess({BuiltProgram("process_test_helper.exe"), "window", "Helper \xE2\x9C\x93",
                                          folder / "closed"});
  ASSERT_GT(pid, 0);
  std::vector<std::uint64_t> windows;
  ASSERT_TRUE(Eventually([&] {
    // Polled until the helper has created its window.
    windows = platform::WindowsOfProcess(pid);
    return !windows.empty();
  }));
  // Its top-level window alone, not the one inside it.
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(WindowTitle(windows[0]), "Helper \xE2\x9C\x93");
  // This process is expected to have no listed windows at this point.
  EXPECT_TRUE(platform::WindowsOfProcess(static_cast<int>(GetCurrentProcessId())).empty());

  platform::HideForeignWindow(windows[0]);
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(windows[0]));
  // The window belongs to another process, so its hiding is polled for rather than assumed.
  EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(hwnd); }));
  // Once hidden, the window is no longer listed: only visible windows are expected to count.
  EXPECT_TRUE(platform::WindowsOfProcess(pid).empty());
  platform::EndProcess(pid);

  // A zero handle and process IDs 0 and -5 must be taken without effect or failure.
  platform::HideForeignWindow(0);
  EXPECT_TRUE(platform::WindowsOfProcess(0).empty());
  EXPECT_TRUE(platform::WindowsOfProcess(-5).empty());
}

// A program with a window is asked to close it before it is made to end.
TEST_F(DesktopTest, EndProcessAsksAProgramsWindowsToCloseFirst) {
  TestFolder folder;
  const std::string closed = folder / "closed";
  const int pid = platform::SpawnProcess({BuiltProgram("process_test_helper.exe"), "window", "Closing", closed});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Eventually([&] { return !platform::WindowsOfProcess(pid).empty(); }));
  platform::EndProcess(pid);
  // The file is read right away, so EndProcess must not return before the helper has written
  // "closed" to it.
  EXPECT_EQ(ReadWholeFile(closed), "closed");
}

// ---- The wallpaper ----------------------------------------------------------

// A 2 x 2 bitmap of 24 bits per pixel.
std::string SmallBitmap() {
  std::string file = "BM";
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&](std::uint16_t v) {
    file.push_back(static_cast<char>(v & 0xFF));
    file.push_back(static_cast<char>(v >> 8));
  };
  // File size: a 14-byte file header plus a 40-byte info header (54 bytes), then 16 bytes of
  // pixels.
  put32(54 + 16);
  put32(0);
  // Offset of the pixel data, just past both headers.
  put32(54);
  put32(40);
  // Width and height 2; a positive height means the rows are stored bottom first.
  put32(2);
  put32(2);
  // One plane, 24 bits per pixel, no compression.
  put16(1);
  put16(24);
  put32(0);
  // Image size: each row of 2 * 3 = 6 bytes is padded to 8, and 2 rows give 16.
  put32(16);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  // Every pixel and padding byte is set to 0x7f.
  file.append(16, '\x7f');
  return file;
}

std::wstring CurrentWallpaper() {
  wchar_t path[MAX_PATH] = {};
  // The buffer starts zeroed, so a failed query returns an empty string.
  SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0);
  return path;
}

TEST_F(DesktopTest, WallpaperIsSetByItsFullPathAndKept) {
  const std::wstring before = CurrentWallpaper();
  TestFolder folder;
  WriteWholeFile(folder / "wallpaper.bmp", SmallBitmap());
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  // The folder is made current so that the relative path given below resolves into it.
  ASSERT_TRUE(SetCurrentDirectoryW(WideFromUtf8(folder.Path()).c_str()));
  // Given relative, with the other separator.
  EXPECT_TRUE(platform::SetDesktopWallpaper("./wallpaper.bmp"));
  // Restored at once, so nothing after this line sees the changed directory.
  SetCurrentDirectoryW(current);
  const std::wstring full = WideFromUtf8(folder / "wallpaper.bmp");
  EXPECT_EQ(CurrentWallpaper(), full);
  // In the user's profile for the next session.
  wchar_t stored[MAX_PATH] = {};
  // RegGetValueW takes the size in bytes, not characters.
  DWORD size = sizeof stored;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"Wallpaper", RRF_RT_REG_SZ, nullptr, stored,
                         &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(stored), full);

  // Nothing to show: refused, and the wallpaper stays.
  EXPECT_FALSE(platform::SetDesktopWallpaper(folder / "missing.bmp"));
  EXPECT_FALSE(platform::SetDesktopWallpaper(folder.Path()));
  EXPECT_FALSE(platform::SetDesktopWallpaper(""));
  EXPECT_EQ(CurrentWallpaper(), full);
  // The wallpaper saved at the start is put back, and SPIF_UPDATEINIFILE writes it to the user's
  // profile as well.
  SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(before.c_str()), SPIF_UPDATEINIFILE);
}

}  // namespace
