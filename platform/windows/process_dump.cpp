#include "platform/process_dump.h"

#include <windows.h>
#include <dbghelp.h>
#include <shlobj.h>

#include <cstring>

#include "platform/file_system.h"
#include "platform/windows/exception_fault.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

using MiniDumpWriteDumpFunction = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                                 PMINIDUMP_EXCEPTION_INFORMATION, PMINIDUMP_USER_STREAM_INFORMATION,
                                                 PMINIDUMP_CALLBACK_INFORMATION);

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return IsPathSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

// The dump library, loaded for one dump and released with it: the one in the
// installation folder when it has one that works, else the system's own
// (Windows has one; an installation need not ship it).
class DumpLibrary {
 public:
  explicit DumpLibrary(const std::string& installFolder) {
    if (!installFolder.empty()) {
      const std::wstring own = WideFromUtf8(Joined(installFolder, "dbghelp.dll"));
      if (GetFileAttributesW(own.c_str()) != INVALID_FILE_ATTRIBUTES) Load(LoadLibraryExW(own.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    }
    if (write_ == nullptr) Load(LoadLibraryExW(L"dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  }
  ~DumpLibrary() {
    if (library_ != nullptr) FreeLibrary(library_);
  }
  DumpLibrary(const DumpLibrary&) = delete;
  DumpLibrary& operator=(const DumpLibrary&) = delete;
  MiniDumpWriteDumpFunction Write() const { return write_; }

 private:
  void Load(HMODULE library) {
    if (library == nullptr) return;
    auto write = reinterpret_cast<MiniDumpWriteDumpFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "MiniDumpWriteDump")));
    if (write == nullptr) {
      FreeLibrary(library);
      return;
    }
    if (library_ != nullptr) FreeLibrary(library_);
    library_ = library;
    write_ = write;
  }
  HMODULE library_ = nullptr;
  MiniDumpWriteDumpFunction write_ = nullptr;
};

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (Valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Closes it now, answering whether that went well.
  bool Close() {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = nullptr;
    return closed;
  }

 private:
  HANDLE handle_;
};

}  // namespace

// A minidump of the failed process (modules, threads with their stacks, and
// the exception where the failure was one). The texts the report process knows
// (product, settings, OpenGL strings) are not part of it.
bool WriteProcessDump(const std::string& folder, const std::string& fileName, const ProcessDump& dump,
                      std::string* path, std::string* why) {
  *path = Joined(folder, fileName);
  why->clear();
  if (!folder.empty() && !CreateFolders(folder)) {
    *why = "cannot create the folder";
    return false;
  }
  DumpLibrary library(dump.installFolder);
  if (library.Write() == nullptr) {
    *why = "no dump library (dbghelp.dll) with MiniDumpWriteDump";
    return false;
  }
  Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE,
                             static_cast<DWORD>(dump.processId)));
  if (!process.Valid()) {
    *why = "cannot open the failed process: " + SystemErrorText(GetLastError());
    return false;
  }
  // Made private to the user first, then written through, not shared.
  if (!WritePrivateFile(*path, "")) {
    *why = SystemErrorText(GetLastError());
    return false;
  }
  const std::wstring widePath = WideFromUtf8(*path);
  Handle file(CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
  if (!file.Valid()) {
    *why = SystemErrorText(GetLastError());
    DeleteFileW(widePath.c_str());
    return false;
  }
  ExceptionFault fault;
  std::memcpy(&fault, dump.details.bytes, sizeof fault);
  // The exception's pointers lie in the failed process: the library reads
  // them from there.
  MINIDUMP_EXCEPTION_INFORMATION exception = {};
  exception.ThreadId = static_cast<DWORD>(dump.thread);
  exception.ExceptionPointers =
      reinterpret_cast<EXCEPTION_POINTERS*>(static_cast<std::uintptr_t>(fault.exceptionPointers));
  exception.ClientPointers = TRUE;
  const bool withException = dump.known && fault.exceptionPointers != 0;
  const bool written = library.Write()(process.Get(), static_cast<DWORD>(dump.processId), file.Get(), MiniDumpNormal,
                                       withException ? &exception : nullptr, nullptr, nullptr) != 0;
  const DWORD error = written ? ERROR_SUCCESS : GetLastError();
  if (!file.Close() || !written) {
    *why = "MiniDumpWriteDump failed: " + SystemErrorText(error != ERROR_SUCCESS ? error : GetLastError());
    DeleteFileW(widePath.c_str());
    return false;
  }
  return true;
}

std::string UserErrorReportFolder() {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return std::string();
  return Utf8FromWide(folder) + "\\Lumenfold\\Skyloom";
}

}  // namespace platform
