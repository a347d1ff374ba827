/*
 * Chooses between two folder strings.
 */
#include "app/shell/output_folder.h"

#include "platform/file_system.h"

std::string ChooseOutputFolder(const std::string& appDir, const std::string& userFolder) {
  if (appDir.empty()) return userFolder;
  // CanCreateFilesIn is asked only when a user folder exists to fall back to.
  if (userFolder.empty() || platform::CanCreateFilesIn(appDir)) return appDir;
  return userFolder;
}
