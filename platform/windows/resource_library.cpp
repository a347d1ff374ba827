#include "platform/resource_library.h"

#include <windows.h>

#include "platform/windows/resource_type.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// The system's text for an error code, without the line break it ends with;
// where the text names the file as an insert, "the file".
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
    message.pop_back();
  if (message.empty()) return "error " + std::to_string(code);
  for (std::size_t insert; (insert = message.find(L"%1")) != std::wstring::npos;) message.replace(insert, 2, L"the file");
  return Utf8FromWide(message);
}

}  // namespace

ResourceLibrary::~ResourceLibrary() { Free(); }

// Loaded as an image resource: mapped for its resources only, so none of its
// code runs.
bool ResourceLibrary::Load(const std::string& path) {
  Free();
  HMODULE module = LoadLibraryExW(WideFromUtf8(path).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) {
    error_ = path + ": " + SystemMessage(GetLastError());
    return false;
  }
  handle_ = module;
  error_.clear();
  return true;
}

bool ResourceLibrary::Find(const char* type, int id, const unsigned char** data, std::size_t* size) const {
  return handle_ != nullptr && FindModuleResource(static_cast<HMODULE>(handle_), type, id, data, size);
}

void ResourceLibrary::Free() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

// The whole path in the system's upper case, and the file name's extension
// (from its last '.') replaced by ".DLL", or ".DLL" appended when it has none.
std::string ResourceLibraryPathFor(const std::string& programPath) {
  std::wstring path = WideFromUtf8(programPath);
  if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  const std::size_t separator = path.find_last_of(L"\\/");
  const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
  const std::size_t dot = path.rfind(L'.');
  if (dot != std::wstring::npos && dot >= nameStart) path.erase(dot);
  return Utf8FromWide(path + L".DLL");
}

}  // namespace platform
