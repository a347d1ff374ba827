#include "app/capture/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "app/shell/output_folder.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/tracked_alloc.h"
#include "common/external_program.h"
#include "common/frame_bitmap.h"
#include "common/product_info.h"
#include "platform/beep.h"
#include "platform/file_system.h"
#include "platform/system_info.h"
#include "platform/user_folders.h"
#include "platform/wallpaper.h"

namespace {

bool g_screenshotRequested = false;
bool g_wallpaperRequested = false;
// The next screenshot number to try; it only grows during a run.
int g_screenshotCounter = 0;

const PixelBufferAllocator kTrackedPixels = {TrackedAlloc, TrackedFree};

void ReportFailure(const char* what, const std::string& path, int reason) {
  std::fprintf(stderr, "%s: could not save the %s %s: %s\n", platform::ProgramName(), what, path.c_str(),
               std::strerror(reason));
}

// The user's own folders for the files, used when the AppDir folder cannot
// take them. Empty when the home folder is unknown.
std::string UserScreenshotFolder() {
  const std::string pictures = platform::PicturesFolder();
  return pictures.empty() ? pictures : pictures + "/" + kProductInfo.productName;
}

std::string UserWallpaperFolder() {
  return platform::WallpaperPictureFolder(kProductInfo.makerName, kProductInfo.productName);
}

// The folder the files go to, as an absolute path, so that the current
// directory never matters. False, after telling why, when there is none.
bool OutputFolder(const char* what, const std::string& userFolder, std::string* folder) {
  const std::string appDir = AppDirFolder();
  const std::string chosen = ChooseOutputFolder(appDir, userFolder);
  if (chosen.empty()) {
    std::fprintf(stderr, "%s: could not save the %s: the home folder is unknown\n", platform::ProgramName(), what);
    return false;
  }
  // Readable by others like the pictures folder around it; screenshots of a
  // screensaver are nothing private.
  if (chosen != appDir && !platform::CreateFolders(chosen)) {
    const int reason = errno;
    std::fprintf(stderr, "%s: could not save the %s: cannot create the folder %s: %s\n", platform::ProgramName(),
                 what, chosen.c_str(), std::strerror(reason));
    return false;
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
  if (!OutputFolder("screenshot", UserScreenshotFolder(), &folder)) return false;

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
  if (!OutputFolder("wallpaper", UserWallpaperFolder(), &folder)) return false;
  const std::string path = folder + "/wallpaper.bmp";

  if (!WriteFrameBitmap(g_screen.drawingWidth, g_screen.drawingHeight, path.c_str(), kTrackedPixels)) {
    ReportFailure("wallpaper", path, errno);
    return false;
  }
  platform::Beep();
  if (!platform::SetDesktopWallpaper(path)) {
    std::fprintf(stderr, "%s: saved %s but could not make it the desktop wallpaper\n", platform::ProgramName(),
                 path.c_str());
    return false;
  }
  return true;
}
