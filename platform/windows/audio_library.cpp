#include "platform/audio_library.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace platform {

namespace {

void* FindExport(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

}  // namespace

AudioLibrary::~AudioLibrary() { Free(); }

bool AudioLibrary::Load(const std::string& path) {
  Free();
  // The libraries the plug-in needs are looked for in its own folder first,
  // and a failure is reported to us, never in a message box.
  // That search wants the path with backslashes only.
  std::wstring wide = WideFromUtf8(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetThreadErrorMode(previousMode, nullptr);
  if (module == nullptr) return false;
  handle_ = module;
  const bool complete = ResolveCalls(handle_, FindExport, &calls_);
  if (!complete) {
    Free();
    return false;
  }
  // Never unloaded once in use: the libraries below the plug-in (the sound
  // system and what it loads) may keep memory, threads and handlers in their
  // globals after their own shutdown; unloading them would pull the code out
  // from under those.
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(calls_.init)), &pinned);
  return true;
}

void AudioLibrary::Free() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  calls_ = Functions();
}

}  // namespace platform
