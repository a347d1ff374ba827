// A child for the process and window tests: what it does is named by its
// first argument.
//   exit <code>               ends with that exit code
//   args <file> ...           writes every argument it received, its own
//                             name first, each ended by a NUL, as UTF-8
//   where <file>              writes its working folder, a NUL, then all of its
//                             standard input
//   sleep                     waits until it is ended
//   spawn <file>              starts "sleep" with SpawnProcess, writes its id,
//                             and waits until it is ended
//   spawn-and-exit <file>     starts "sleep" with SpawnProcess and with
//                             StartDetachedProcess, writes both ids, and ends
//   window <title> <file>     shows a top-level window with a child window
//                             inside; asked to close, writes "closed" to the
//                             file and ends
//   record <target>           writes the target to <target>.opened (a file
//                             handler registered for the test)
//   player <file>             writes its process id, how it was asked to show
//                             its window (-1: not asked) and the file, each
//                             ended by a NUL, to <file>.player, and waits
//                             until it is ended (a music player registered
//                             for the test)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/windows/wide_text.h"

namespace {

std::wstring g_closedMarker;

bool WriteFile(const std::wstring& path, const std::string& content) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  return std::fclose(file) == 0 && written;
}

std::string OwnPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return platform::Utf8FromWide(path);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    WriteFile(g_closedMarker, "closed");
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int ShowWindowUntilClosed(const std::wstring& title) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ProcessTestHelperWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200, 150,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  CreateWindowExW(0, L"STATIC", L"inside", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, window, nullptr,
                  windowClass.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int wmain() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr || count < 2) return 100;
  const std::wstring mode = argv[1];
  if (mode == L"exit" && count == 3) return _wtoi(argv[2]);
  if (mode == L"args" && count >= 3) {
    std::string content;
    for (int i = 0; i < count; ++i) content += platform::Utf8FromWide(argv[i]) + '\0';
    return WriteFile(argv[2], content) ? 0 : 101;
  }
  if (mode == L"where" && count == 3) {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::string content = platform::Utf8FromWide(folder) + '\0';
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0)
      content.append(buffer, got);
    return WriteFile(argv[2], content) ? 0 : 101;
  }
  if (mode == L"sleep") {
    Sleep(INFINITE);
    return 0;
  }
  if (mode == L"spawn" && count == 3) {
    const int pid = platform::SpawnProcess({OwnPath(), "sleep"});
    if (!WriteFile(argv[2], std::to_string(pid))) return 101;
    Sleep(INFINITE);
    return 0;
  }
  if (mode == L"spawn-and-exit" && count == 3) {
    const int tied = platform::SpawnProcess({OwnPath(), "sleep"});
    const int detached = platform::StartDetachedProcess({OwnPath(), "sleep"});
    return WriteFile(argv[2], std::to_string(tied) + " " + std::to_string(detached)) ? 0 : 101;
  }
  if (mode == L"window" && count == 4) {
    g_closedMarker = argv[3];
    return ShowWindowUntilClosed(argv[2]);
  }
  if (mode == L"record" && count == 3) return WriteFile(std::wstring(argv[2]) + L".opened", "opened") ? 0 : 101;
  if (mode == L"player" && count == 3) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : -1;
    const std::string content = std::to_string(GetCurrentProcessId()) + '\0' + std::to_string(show) + '\0' +
                                platform::Utf8FromWide(argv[2]) + '\0';
    // Whole or not at all: written aside, then renamed.
    const std::wstring marker = std::wstring(argv[2]) + L".player";
    if (!WriteFile(marker + L".new", content) || !MoveFileExW((marker + L".new").c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING))
      return 101;
    Sleep(INFINITE);
    return 0;
  }
  return 100;
}
