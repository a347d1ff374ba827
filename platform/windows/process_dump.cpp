#include "platform/process_dump.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/windows/wide_text.h"

namespace platform {

// Error reports (minidumps) are not written on Windows yet: the report says
// so, and offers nothing to send.
bool WriteProcessDump(const std::string& folder, const std::string& fileName, const ProcessDump&, std::string* path,
                      std::string* why) {
  *path = folder + "\\" + fileName;
  *why = "error reports are not written on this system yet";
  return false;
}

std::string UserErrorReportFolder() {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return std::string();
  return Utf8FromWide(folder) + "\\Lumenfold\\Skyloom";
}

}  // namespace platform
