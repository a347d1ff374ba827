#include "platform/foreign_window.h"

#include <windows.h>

namespace platform {

void HideForeignWindow(std::uint64_t windowId) {
  const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(windowId));
  if (window == nullptr || !IsWindow(window)) return;
  // Posted to the window's own thread: a process that has stopped answering
  // must not hold us up too.
  ShowWindowAsync(window, SW_HIDE);
}

std::vector<std::uint64_t> WindowsOfProcess(int processId) {
  struct Search {
    DWORD processId;
    std::vector<std::uint64_t> found;
  } search = {static_cast<DWORD>(processId), {}};
  if (processId <= 0) return search.found;
  // Top-level windows on the screen only: a window inside one of them goes
  // with it, and a hidden one (every thread with windows has some) is not seen.
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->processId && IsWindowVisible(window)) s->found.push_back(reinterpret_cast<std::uintptr_t>(window));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace platform
