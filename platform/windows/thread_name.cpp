/*
 * Names the calling thread through SetThreadDescription, which is found in kernel32 by name at run
 * time; where the system lacks it, naming does nothing.
 */
#include "platform/thread_name.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// Systems before Windows 10 (1607) have no thread names: looked up at run time.
SetThreadDescriptionFunction FindSetThreadDescription() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
  return reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

void NameCurrentThread(const char* name) {
  // The lookup runs on the first call only, and later calls reuse its result, null included.
  static const SetThreadDescriptionFunction setThreadDescription = FindSetThreadDescription();
  if (setThreadDescription != nullptr) setThreadDescription(GetCurrentThread(), WideFromUtf8(name).c_str());
}

}  // namespace platform
