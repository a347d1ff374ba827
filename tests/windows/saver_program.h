#pragma once
// Starting Skyloom.exe from the build folder, reading and writing its
// settings in the private registry of the running test, and finding its
// windows and files, for the tests that drive the saver as a user would.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/private_registry.h"
#include "platform/windows/registry_root.h"
#include "platform/windows/wide_text.h"

namespace saver_program {

// The saver's key in the private registry of the running test: the saver
// started by the test finds it through the environment.
inline std::wstring SettingsKey() {
  return platform::WideFromUtf8(platform::KeyBelowRoot(platform::RegistryRoot(), "Software\\Lumenfold\\Skyloom"));
}

inline std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

inline std::wstring TestFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Folder(path);
}

inline std::wstring SaverPath() { return TestFolder() + L"\\Skyloom.exe"; }

inline bool WaitUntil(const std::function<bool()>& condition, int seconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  while (GetTickCount64() < end) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

inline void SetStringSetting(const wchar_t* name, const std::wstring& value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

inline void SetDwordSetting(const wchar_t* name, DWORD value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// The setting's type and bytes as the registry holds them; false when absent.
inline bool ReadSetting(const wchar_t* name, DWORD* type, std::vector<BYTE>* data) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, type, nullptr, &size) !=
      ERROR_SUCCESS)
    return false;
  data->resize(size);
  return RegGetValueW(HKEY_CURRENT_USER, SettingsKey().c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, type, data->data(), &size) ==
         ERROR_SUCCESS;
}

// A started program; ended at the end of the test if it is still running.
class Program {
 public:
  explicit Program(const std::wstring& commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::wstring line = commandLine;
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_);
    if (started_) CloseHandle(info_.hThread);
  }
  ~Program() {
    if (!started_) return;
    if (Running()) TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hProcess);
  }
  bool Started() const { return started_ != FALSE; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  // The exit code once the program has ended within the time, else -1.
  long ExitCodeWithin(int seconds) const {
    if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  BOOL started_ = FALSE;
  PROCESS_INFORMATION info_ = {};
};

// Removes a folder with everything in it.
inline void RemoveFolder(const std::wstring& path) {
  std::wstring from = path + L'\0';  // the list ends with a second NUL
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

// A fresh, empty folder in the temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // Not only ASCII: paths reach the saver through the registry and go to
    // the system's wide file calls.
    path_ = std::wstring(base) + L"skyloom-t\u00ebst-\u661f-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter_++);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() { RemoveFolder(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& Path() const { return path_; }

  // The files in the folder whose names match the pattern.
  std::vector<std::wstring> Files(const wchar_t* pattern) const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path_ + L"\\" + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(path_ + L"\\" + found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
  }

 private:
  static inline int counter_ = 0;
  std::wstring path_;
};

// A visible top-level window of the process with the class name, or null.
inline HWND WindowOfProcess(DWORD process, const wchar_t* className) {
  struct Search {
    DWORD process;
    const wchar_t* className;
    HWND found;
  } search = {process, className, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (owner == s->process && IsWindowVisible(hwnd) && wcscmp(name, s->className) == 0) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline std::vector<std::uint8_t> ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// A window of the test that stands in for the preview box of the system's
// screen saver settings. It runs on a thread of its own, which pumps its
// messages until it is told to destroy the window.
class PreviewHost {
 public:
  PreviewHost() {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    WaitUntil([&] { return window_ != nullptr; }, 10);
  }
  ~PreviewHost() {
    Destroy();
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
  }
  HWND Window() const { return window_; }
  void Destroy() {
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
  }

 private:
  static DWORD WINAPI Run(void* self) {
    auto* host = static_cast<PreviewHost*>(self);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SkyloomTestPreviewHost";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Preview", WS_OVERLAPPED | WS_VISIBLE, 40, 40, 320,
                                  240, nullptr, nullptr, windowClass.hInstance, nullptr);
    host->window_ = window;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.hwnd == window && message.message == WM_CLOSE) {
        DestroyWindow(window);
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return 0;
  }

  HANDLE thread_ = nullptr;
  HWND volatile window_ = nullptr;
};

// A process the given one started and that still runs, or 0.
inline DWORD ChildProcessOf(DWORD parent) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  DWORD child = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && child == 0; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent) child = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return child;
}

// True once the process has ended (or no such process runs).
inline bool ProcessEnded(DWORD id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return true;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// A key pressed and let go, sent to the window in front.
inline void TypeKey(WORD key) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = key;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// Runs a saver full screen through the relay at `relayPath` ("... /s"), checks
// that the relay waits while the saver's window is shown and in front, runs
// `whileShown` then, ends the saver with a key, and checks that both have then
// ended.
inline void RelayedSaverRunsUntilAKey(const std::wstring& relayPath,
                                      const std::function<void()>& whileShown = [] {}) {
  Program relay(Quoted(relayPath) + L" /s");
  ASSERT_TRUE(relay.Started());
  DWORD saver = 0;
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (saver == 0) saver = ChildProcessOf(relay.Id());
        window = saver != 0 ? WindowOfProcess(saver, L"WindowsScreenSaverClass") : nullptr;
        return window != nullptr;
      },
      90))
      << "no saver window; the relay " << (relay.Running() ? "runs" : "ended with " + std::to_string(relay.ExitCodeWithin(0)));
  RECT area = {};
  GetWindowRect(window, &area);
  EXPECT_EQ(area.right - area.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(area.bottom - area.top, GetSystemMetrics(SM_CYSCREEN));
  ASSERT_TRUE(WaitUntil(
      [&] {
        DWORD front = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &front);
        return front == saver;
      },
      30));
  whileShown();
  EXPECT_TRUE(relay.Running()) << "the relay ended while the saver runs";
  TypeKey(VK_ESCAPE);
  EXPECT_EQ(relay.ExitCodeWithin(30), 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessEnded(saver); }, 30)) << "the saver outlived the key";
}

// The default value of a key below HKEY_CLASSES_ROOT set for the test (a file
// type's or a scheme's command); what was there before is put back at the
// end, and a key that was not there is removed.
class ClassesEntry {
 public:
  ClassesEntry(const std::wstring& key, const std::wstring& value) : key_(key) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key_.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     &type_, nullptr, &size) == ERROR_SUCCESS) {
      before_.resize(size / sizeof(wchar_t) + 1);
      RegGetValueW(HKEY_CLASSES_ROOT, key_.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                   &type_, before_.data(), &size);
      before_.resize(wcslen(before_.c_str()));
      existed_ = true;
    }
    Set(REG_SZ, value);
  }
  ~ClassesEntry() {
    if (existed_) {
      Set(type_, before_);
    } else {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, key_.c_str());
    }
  }
  ClassesEntry(const ClassesEntry&) = delete;
  ClassesEntry& operator=(const ClassesEntry&) = delete;

  // The key's default value, or empty.
  static std::wstring Current(const std::wstring& key) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
      return std::wstring();
    return value;
  }

 private:
  void Set(DWORD type, const std::wstring& value) {
    RegSetKeyValueW(HKEY_CLASSES_ROOT, key_.c_str(), nullptr, type, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  std::wstring key_;
  std::wstring before_;
  DWORD type_ = REG_SZ;
  bool existed_ = false;
};

// A command for a file type or a scheme that runs the recording helper
// (process_test_helper.exe beside the test), which writes the arguments it was
// handed, each ended by a NUL, to `record`.
inline std::wstring RecordingCommand(const std::wstring& record) {
  return Quoted(TestFolder() + L"\\process_test_helper.exe") + L" args " + Quoted(record) + L" \"%1\"";
}

// The arguments the recording helper was handed, once it has written them.
inline std::vector<std::string> RecordedArguments(const std::wstring& record) {
  std::string content;
  if (FILE* file = _wfopen(record.c_str(), L"rb")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, got);
    std::fclose(file);
  }
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t end = content.find('\0', at);
    if (end == std::string::npos) break;
    arguments.push_back(content.substr(at, end - at));
    at = end + 1;
  }
  // Its own name, its mode and the record's name come first.
  return arguments.size() > 3 ? std::vector<std::string>(arguments.begin() + 3, arguments.end())
                              : std::vector<std::string>();
}

}  // namespace saver_program
