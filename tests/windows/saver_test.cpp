// The saver program on Windows, driven as a user and the system's screen saver
// settings drive it: full screen with keys and mouse, the preview inside a
// window of this test, and a missing resource library. Each test starts
// Skyloom.exe from the build folder and waits for what it expects by polling.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/private_registry.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/saver_program.h"

namespace {

using namespace saver_program;

// The mean of every colour channel over the screen, 0 to 255, and how many
// pixels differ clearly between red, green and blue (a lit, coloured scene
// has some; a blank or grey screen none).
struct ScreenFigures {
  double mean = 0;
  long colouredPixels = 0;
};

ScreenFigures MeasureScreen() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  ScreenFigures figures;
  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  double sum = 0;
  for (long i = 0; i < static_cast<long>(width) * height; ++i) {
    const int b = pixels[i * 4], g = pixels[i * 4 + 1], r = pixels[i * 4 + 2];
    sum += r + g + b;
    if (std::max({r, g, b}) - std::min({r, g, b}) > 24) ++figures.colouredPixels;
  }
  figures.mean = sum / (3.0 * width * height);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return figures;
}

void PressKey(WORD key) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = key;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

void MovePointerTo(int x, int y) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Checks the layout of a 24-bit bottom-up bitmap file of the given size and
// answers the mean of its pixel bytes.
double CheckBitmap(const std::wstring& path, int width, int height) {
  const std::vector<std::uint8_t> bytes = ReadFile(path);
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  EXPECT_EQ(bytes.size(), 54 + stride * height);
  if (bytes.size() != 54 + stride * height) return 0;
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Le32(bytes, 2), bytes.size());
  EXPECT_EQ(Le32(bytes, 10), 54u);  // pixels right after the two headers
  EXPECT_EQ(Le32(bytes, 14), 40u);
  EXPECT_EQ(static_cast<std::int32_t>(Le32(bytes, 18)), width);
  EXPECT_EQ(static_cast<std::int32_t>(Le32(bytes, 22)), height);  // positive: bottom row first
  EXPECT_EQ(bytes[28] | bytes[29] << 8, 24);
  EXPECT_EQ(Le32(bytes, 30), 0u);  // uncompressed
  double sum = 0;
  for (std::size_t i = 54; i < bytes.size(); ++i) sum += bytes[i];
  return sum / static_cast<double>(bytes.size() - 54);
}

class SaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts the saver with settings of its own, and no other test
    // running meanwhile sees them.
    ASSERT_TRUE(registry_.Made());
    // Screenshots go to a folder of the test's own.
    SetStringSetting(L"AppDir", outputs_.Path());
    MovePointerTo(20, 20);
  }

  // Starts the saver full screen and waits until it shows a lit, coloured scene.
  void StartFullScreen(std::unique_ptr<Program>* saver) {
    *saver = std::make_unique<Program>(Quoted(SaverPath()) + L" /s");
    ASSERT_TRUE((*saver)->Started());
    ScreenFigures figures;
    ASSERT_TRUE(WaitUntil(
        [&] {
          figures = MeasureScreen();
          return figures.mean > 3 && figures.colouredPixels > 500;
        },
        90))
        << "the screen stayed dark or grey: mean " << figures.mean << ", coloured pixels " << figures.colouredPixels
        << "; the saver " << ((*saver)->Running() ? "runs" : "ended with " + std::to_string((*saver)->ExitCodeWithin(0)));
    ASSERT_NE(WindowOfProcess((*saver)->Id(), L"WindowsScreenSaverClass"), nullptr);
    // Keys go to the window in front: the saver's.
    DWORD front = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
          GetWindowThreadProcessId(GetForegroundWindow(), &front);
          return front == (*saver)->Id();
        },
        30))
        << "the window in front belongs to process " << front << ", not to the saver " << (*saver)->Id();
  }

  platform::PrivateRegistry registry_;
  TempFolder outputs_;
};

TEST_F(SaverTest, FullScreenDrawsTakesAScreenshotAndEndsOnAKey) {
  std::unique_ptr<Program> saver;
  StartFullScreen(&saver);
  PressKey('S');
  std::vector<std::wstring> shots;
  ASSERT_TRUE(WaitUntil(
      [&] {
        shots = outputs_.Files(L"*.bmp");
        return !shots.empty() && ReadFile(shots[0]).size() > 54;
      },
      30))
      << "no screenshot";
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(shots[0]).size() >= 54 + 3840u * 720; }, 30));
  EXPECT_GT(CheckBitmap(shots[0], GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), 3.0);
  EXPECT_TRUE(saver->Running()) << "a command key does not end the saver";

  PressKey(VK_ESCAPE);
  EXPECT_EQ(saver->ExitCodeWithin(30), 0);

  // What every start records.
  DWORD type = 0;
  std::vector<BYTE> data;
  for (const wchar_t* counter : {L"UCS", L"UCA"}) {
    ASSERT_TRUE(ReadSetting(counter, &type, &data)) << counter;
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << counter;
    ASSERT_EQ(data.size(), 4u) << counter;
    EXPECT_EQ(data[0], 1) << counter;
  }
  ASSERT_TRUE(ReadSetting(L"OpenGLVendor", &type, &data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_GT(data.size(), 2u);
}

TEST_F(SaverTest, FullScreenToleratesATwitchOfTheMouseAndEndsOnMovement) {
  std::unique_ptr<Program> saver;
  StartFullScreen(&saver);
  MovePointerTo(22, 21);
  // The screenshot is taken after the small movement was handled: the saver
  // still runs then.
  PressKey('S');
  ASSERT_TRUE(WaitUntil([&] { return !outputs_.Files(L"*.bmp").empty(); }, 30)) << "the saver ended on a twitch";
  EXPECT_TRUE(saver->Running());
  MovePointerTo(300, 200);
  EXPECT_EQ(saver->ExitCodeWithin(30), 0);
}

// The deepest first child: the saver's drawing window inside its main window.
HWND InnermostChild(HWND window) {
  HWND child = GetWindow(window, GW_CHILD);
  return child == nullptr ? nullptr : (GetWindow(child, GW_CHILD) != nullptr ? GetWindow(child, GW_CHILD) : child);
}

TEST_F(SaverTest, PreviewDrawsInsideTheHostWindowAndEndsWithIt) {
  PreviewHost host;
  ASSERT_NE(host.Window(), nullptr);
  RECT client;
  GetClientRect(host.Window(), &client);
  wchar_t handle[32];
  std::swprintf(handle, 32, L"%llu", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(host.Window())));
  Program saver(Quoted(SaverPath()) + L" /p " + handle);
  ASSERT_TRUE(saver.Started());
  HWND drawing = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        drawing = InnermostChild(host.Window());
        return drawing != nullptr;
      },
      60))
      << "nothing was put inside the preview window";
  // OpenGL drawn into a child window cannot be seen in a picture of the
  // screen here, so the saver's own screenshots show what it drew, until one
  // shows the scene lit (it fades in). Keys do not end a preview.
  const std::size_t wholeFile = 54 + ((3u * client.right + 3) & ~3u) * client.bottom;
  double mean = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        PostMessageW(drawing, WM_KEYDOWN, 'S', 0);
        Sleep(200);
        const std::vector<std::wstring> shots = outputs_.Files(L"*.bmp");
        if (shots.empty() || ReadFile(shots.back()).size() < wholeFile) return false;
        mean = CheckBitmap(shots.back(), client.right, client.bottom);
        return mean > 3.0;
      },
      90))
      << "no lit screenshot of the preview; the last one's mean " << mean;
  EXPECT_TRUE(saver.Running());
  host.Destroy();
  EXPECT_EQ(saver.ExitCodeWithin(30), 0);
}

TEST_F(SaverTest, AMissingResourceLibraryIsReportedAndEndsTheSaver) {
  TempFolder folder;
  const std::wstring copy = folder.Path() + L"\\Skyloom.exe";
  ASSERT_TRUE(CopyFileW(SaverPath().c_str(), copy.c_str(), FALSE));
  Program saver(Quoted(copy) + L" /s");
  ASSERT_TRUE(saver.Started());
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        box = WindowOfProcess(saver.Id(), L"#32770");
        return box != nullptr;
      },
      60))
      << "no message box";
  wchar_t caption[64] = {}, text[1024] = {};
  GetWindowTextW(box, caption, 64);
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  EXPECT_STREQ(caption, L"Error");
  std::wstring upper = copy;
  CharUpperW(upper.data());
  const std::wstring library = upper.substr(0, upper.size() - 4) + L".DLL";
  EXPECT_EQ(std::wstring(text),
            L"The program \"Skyloom\" can not run because the following file is missing:\r\n\r\n" + library);
  EXPECT_TRUE(saver.Running()) << "the saver waits for the answer";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(saver.ExitCodeWithin(30), 1);
}

}  // namespace
