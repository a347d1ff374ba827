#include "app/shell/app_dir.h"

#include "app/settings/settings_catalogue.h"
#include "platform/file_system.h"
#include "platform/registry_store.h"
#include "platform/system_info.h"

std::string AppDirFolder() {
  std::string folder = AppDir.Get();
  // An installation for every user of the machine records its folder once,
  // for all of them.
  if (folder.empty()) platform::ReadMachineText(kSettingsKeyPath, "AppDir", &folder);
  if (folder.empty()) return folder;
  if (platform::PathRootLength(folder) == 0) {
    const std::string program = platform::ProgramPath();
    std::size_t end = program.size();
    while (end > 0 && !platform::IsPathSeparator(program[end - 1])) --end;
    folder = program.substr(0, end) + folder;
  }
  const std::size_t root = platform::PathRootLength(folder);
  while (folder.size() > root && platform::IsPathSeparator(folder.back())) folder.pop_back();
  return folder;
}
