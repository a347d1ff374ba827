/*
 * Finds the user's pictures folder from the XDG setting, else the home folder's Pictures, and
 * builds a per-product subfolder of it.
 */
#include "platform/user_folders.h"

#include <glib.h>

namespace platform {

std::string PicturesFolder() {
  // The cache is reloaded so later edits to the setting count.
  g_reload_user_special_dirs_cache();
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  if (configured != nullptr && configured[0] != '\0') return configured;
  const char* home = g_get_home_dir();
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + "/Pictures";
}

std::string WallpaperPictureFolder(const std::string&, const std::string& product) {
  const std::string pictures = PicturesFolder();
  // An empty result stays empty rather than becoming "/product".
  return pictures.empty() ? pictures : pictures + "/" + product;
}

}  // namespace platform
