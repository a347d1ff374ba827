#include "platform/program_relay.h"

#include <windows.h>

#include "platform/process.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// What the window's creation is to do, and what it did.
struct RelayWork {
  const std::vector<std::string>* command = nullptr;
  bool wait = false;
  bool started = false;
  int pid = 0;
  HANDLE process = nullptr;  // the program waited for, or null
};

// Starts the program; the message loop ends at once unless it waits for it.
void StartProgram(RelayWork* work) {
  work->pid = work->wait ? SpawnProcess(*work->command) : StartDetachedProcess(*work->command);
  work->started = work->pid != 0;
  // Its id stays its own while SpawnProcess holds its handle, until it is
  // waited for.
  if (work->started && work->wait)
    work->process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(work->pid));
  if (work->process == nullptr) PostQuitMessage(0);
}

LRESULT CALLBACK RelayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CREATE) return DefWindowProcW(window, message, wParam, lParam);
  StartProgram(static_cast<RelayWork*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  return 0;
}

}  // namespace

bool RelayProgram(const std::string& name, const std::vector<std::string>& command, bool wait) {
  const std::wstring wideName = WideFromUtf8(name);
  WNDCLASSW windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = RelayWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = wideName.c_str();
  RegisterClassW(&windowClass);

  RelayWork work;
  work.command = &command;
  work.wait = wait;
  // Never shown.
  HWND window = CreateWindowExW(0, wideName.c_str(), wideName.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, windowClass.hInstance, &work);
  // Without a window the work is done all the same.
  if (window == nullptr && work.pid == 0) StartProgram(&work);

  // Messages are served while the program runs: a window that never answers
  // holds up whoever sends to every window (the shell, settings changes).
  MSG message;
  for (bool running = true; running;) {
    const DWORD handles = work.process != nullptr ? 1 : 0;
    const DWORD woken = MsgWaitForMultipleObjects(handles, &work.process, FALSE, INFINITE, QS_ALLINPUT);
    if (handles == 1 && woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_FAILED) break;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        running = false;
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (work.process != nullptr) {
    CloseHandle(work.process);
    int exitCode = 0;
    WaitForProcess(work.pid, 0, &exitCode);
  }
  if (window != nullptr) DestroyWindow(window);
  return work.started;
}

}  // namespace platform
