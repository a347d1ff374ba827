#include "app/capture/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/tracked_alloc.h"
#include "common/external_program.h"
#include "common/frame_bitmap.h"
#include "platform/beep.h"
#include "platform/user_folders.h"
#include "platform/wallpaper.h"

namespace {

bool g_screenshotRequested = false;
bool g_wallpaperRequested = false;
// The next screenshot number to try; it only grows during a run.
int g_screenshotCounter = 0;

const PixelBufferAllocator kTrackedPixels = {TrackedAlloc, TrackedFree};
const char kDefaultFolderName[] = "Skyloom";
// Readable by others like the pictures folder around it; screenshots of a
// screensaver are nothing private.
const mode_t kFolderMode = 0755;

void ReportFailure(const char* what, const std::string& path, int reason) {
  std::fprintf(stderr, "%s: could not save the %s %s: %s\n", program_invocation_short_name, what, path.c_str(),
               std::strerror(reason));
}

// Creates the folder and any missing folders above it.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  if (!S_ISDIR(status.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// The folder the files go to, as an absolute path, so that the current
// directory never matters. False, after telling why, when there is none.
bool OutputFolder(const char* what, std::string* folder) {
  std::string chosen = AppDirFolder();
  if (chosen.empty()) {
    const std::string pictures = platform::PicturesFolder();
    if (pictures.empty()) {
      std::fprintf(stderr, "%s: could not save the %s: the home folder is unknown\n", program_invocation_short_name,
                   what);
      return false;
    }
    chosen = pictures + "/" + kDefaultFolderName;
    if (!MakeFolders(chosen)) {
      const int reason = errno;
      std::fprintf(stderr, "%s: could not save the %s: cannot create the folder %s: %s\n",
                   program_invocation_short_name, what, chosen.c_str(), std::strerror(reason));
      return false;
    }
  }
  *folder = chosen == "/" ? std::string() : chosen;
  return true;
}

std::string ScreenshotName(const std::string& folder, int number) {
  char name[64];
  std::snprintf(name, sizeof(name), "screenshot_%03d.bmp", number);
  return folder + "/" + name;
}

}  // namespace

void RequestScreenshot() { g_screenshotRequested = true; }

void RequestWallpaper() { g_wallpaperRequested = true; }

bool SaveScreenshot() {
  if (!g_screenshotRequested) return false;
  g_screenshotRequested = false;
  std::string folder;
  if (!OutputFolder("screenshot", &folder)) return false;

  // The first name not taken, trying upward from the counter: existing
  // screenshots are never overwritten and a gap is filled first.
  std::string path;
  do {
    path = ScreenshotName(folder, g_screenshotCounter++);
  } while (FileExists(path.c_str()));

  if (!WriteFrameBitmap(g_screen.drawingWidth, g_screen.drawingHeight, path.c_str(), kTrackedPixels)) {
    ReportFailure("screenshot", path, errno);
    return false;
  }
  platform::Beep();
  return true;
}

bool SaveWallpaper() {
  if (!g_wallpaperRequested) return false;
  g_wallpaperRequested = false;
  std::string folder;
  if (!OutputFolder("wallpaper", &folder)) return false;
  const std::string path = folder + "/wallpaper.bmp";

  if (!WriteFrameBitmap(g_screen.drawingWidth, g_screen.drawingHeight, path.c_str(), kTrackedPixels)) {
    ReportFailure("wallpaper", path, errno);
    return false;
  }
  platform::Beep();
  if (!platform::SetDesktopWallpaper(path)) {
    std::fprintf(stderr, "%s: saved %s but could not make it the desktop wallpaper\n", program_invocation_short_name,
                 path.c_str());
    return false;
  }
  return true;
}
