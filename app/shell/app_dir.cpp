#include "app/shell/app_dir.h"

#include "app/settings/settings_catalogue.h"
#include "platform/system_info.h"

std::string AppDirFolder() {
  std::string folder = AppDir.Get();
  if (folder.empty()) return folder;
  if (folder[0] != '/') {
    const std::string program = platform::ProgramPath();
    folder = program.substr(0, program.rfind('/') + 1) + folder;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}
