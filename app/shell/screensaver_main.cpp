// The main window's procedure, the configuration dialog's procedure, and the key
// commands of the main window.
#include <cstdio>

#include "app/crash/check_win32_result.h"
#include "app/capture/screenshot.h"
#include "app/config/configuration_sheet.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/render_switches.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/opengl_window.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/window_geometry.h"
#include "app/shell/shell_state.h"
#include "app/shell/startup_common.h"
#include "app/shell/tracked_alloc.h"
#include "common/product_info.h"
#include "platform/message_box.h"
#include "platform/named_lock.h"
#include "platform/saver_host.h"
#include "platform/window_messages.h"

namespace {

const char* kModule = "screensavermain";

// Held while the configuration sheet is open.
platform::NamedLock g_configureLock;

long OnCreate(platform::HostWindow* main) {
  UCS.Increment();
  ResetTracking();
  g_shell.preview = platform::IsPreview();
  g_shell.mainWindow = main;
  StartupCommon();
  platform::SetToolWindowStyle(main);
  const platform::WindowRect rect =
      OpenGlWindowRectFor(g_shell.preview, platform::MonitorCount(), PrimaryMonitorOnly.Get() == 1,
                          platform::ClientRect(main), platform::PrimaryMonitorRect());
  SetDrawingSize(rect.width, rect.height);
  const platform::WindowRect primary = platform::PrimaryMonitorRect();
  g_screen.screenWidth = primary.width;
  g_screen.screenHeight = primary.height;
  g_screen.colourDepth = platform::ColourDepth(main);
  if (g_screen.colourDepth < 16) {
    platform::ShowMessageBox(kProductInfo.productName, "Please change your screen resolution to at least 16 bits of color.",
                             platform::MessageIcon::kWarning);
    return -1;
  }
  g_shell.glWindow = platform::CreateHostWindow(main, rect, OpenGlWindowProc, kProductInfo.productName);
  CheckWin32Result(kModule, 775, g_shell.glWindow != nullptr ? 1 : 0, 0, "CreateWindow");
  return 0;
}

// The main window's own keys; false when the key is not one of them.
bool MainWindowKey(unsigned key) {
  const bool developer = DeveloperMode();
  switch (key) {
    case 'B':
      if (!developer) return false;
      g_renderSwitches.blending = !g_renderSwitches.blending;
      return true;
    case 'H':
    case VK_F1:
      ShowHelp.Toggle();
      HelpDataShown.Set(1);
      return true;
    case 'L':
      if (!developer) return false;
      g_renderSwitches.lighting = !g_renderSwitches.lighting;
      return true;
    case 'S':
      RequestScreenshot();
      return true;
    case 'T':
      if (!developer) return false;
      g_renderSwitches.texturing = !g_renderSwitches.texturing;
      return true;
    case 'W':
      RequestWallpaper();
      return true;
    case VK_F7:
      if (!developer) return false;
      SD.Toggle();
      return true;
    default:
      return false;
  }
}

}  // namespace

long ScreenSaverProc(platform::HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_KEYDOWN: {
      const unsigned key = static_cast<unsigned>(wParam);
      if (MainWindowKey(key)) return 0;
      if (!SceneKey(key)) return 0;
      // Any other key ends the saver, unless only Esc may.
      if (OnlyEscapeKeyExits.Get() == 1 && key != VK_ESCAPE) return 0;
      break;
    }
    default:
      break;
  }
  return DefScreenSaverProc(window, message, wParam, lParam);
}

long ScreenSaverConfigureDialog(platform::HostWindow*, unsigned message, std::uintptr_t, long) {
  switch (message) {
    case WM_INITDIALOG: {
      StartupCommon();
      UCC.Increment();
      // One sheet at a time: a second request while one is open ends at once,
      // without a window. A lock that cannot be had at all (no folder for its
      // file) stops nobody.
      char name[200];
      std::snprintf(name, sizeof name, "%s %s Mutex", kProductInfo.makerName, kProductInfo.productName);
      if (g_configureLock.TryAcquire(name) == platform::NamedLock::Result::kHeldElsewhere) {
        std::fprintf(stderr, "%s: the settings are open already\n", kProductInfo.productName);
        return 1;
      }
      // -1 tells the host that the sheet could not be shown.
      return ShowConfigurationSheet(platform::ConfigureOwnerWindow()) ? 1 : -1;
    }
    case WM_DESTROY:
      DeleteAll();
      g_configureLock.Release();
      return 0;
    default:
      return 0;
  }
}

bool RegisterDialogClasses() { return true; }
