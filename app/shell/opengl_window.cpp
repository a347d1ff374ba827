#include "app/shell/opengl_window.h"

#include <GL/gl.h>

#include <cstring>

#include "app/capture/screenshot.h"
#include "app/crash/app_exception.h"
#include "app/crash/check_win32_result.h"
#include "app/crash/crash_report_filter.h"
#include "app/music/music.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/camera.h"
#include "app/render/random.h"
#include "app/render/render_switches.h"
#include "app/render/texture_helpers.h"
#include "app/scene/scene.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "app/shell/battery_mode.h"
#include "app/shell/companion_library.h"
#include "app/shell/frame_clock.h"
#include "app/shell/monitor_power_saving.h"
#include "app/shell/screen_metrics.h"
#include "app/shell/shell_state.h"
#include "app/shell/tracked_alloc.h"
#include "app/text/bitmap_font.h"
#include "app/text/frame_time_history.h"
#include "app/text/overlay_pass.h"
#include "common/external_program.h"
#include "platform/clock.h"
#include "platform/gl_context.h"
#include "platform/saver_host.h"
#include "platform/window_messages.h"

namespace {

const char* kModule = "screensavermain";
bool g_glSetUpDone = false;

long OnCreate(platform::HostWindow* window) {
  // The scene is set up during this window's creation, before the host hands
  // the window back, and its first capture needs to know where it is.
  g_shell.glWindow = window;
  platform::PixelFormatDescriptor pfd;
  pfd.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if (DoubleBuffering.Get() == 1) pfd.flags |= PFD_DOUBLEBUFFER;
  pfd.pixelType = PFD_TYPE_RGBA;
  pfd.colourBits = 16;
  pfd.depthBits = 16;
  const int format = static_cast<int>(CheckWin32Result(kModule, 132, platform::ChoosePixelFormat(window, pfd), 0, "ChoosePixelFormat"));
  CheckWin32Result(kModule, 141, platform::SetPixelFormat(window, format) ? 1 : 0, 0, "SetPixelFormat");
  CheckWin32Result(kModule, 167, platform::DescribePixelFormat(window, format, &pfd), 0, "DescribePixelFormat");
  if ((pfd.flags & PFD_GENERIC_FORMAT) && !(pfd.flags & PFD_GENERIC_ACCELERATED))
    g_glWindow.hardwareAccelerated = false;

  g_glWindow.context = platform::CreateGlContext(window);
  CheckWin32Result(kModule, 186, g_glWindow.context != nullptr ? 1 : 0, 0, "wglCreateContext");
  CheckWin32Result(kModule, 198, platform::MakeCurrent(window, g_glWindow.context) ? 1 : 0, 0, "wglMakeCurrent");
  // Rendering through the display server is not accelerated either; the test
  // switch makes any machine look like such a one.
  if (!platform::IsDirectRendering(g_glWindow.context) || TestExceptionNoHardwareAcceleration.Get() == 1)
    g_glWindow.hardwareAccelerated = false;

  // A failure report names the driver and hides the windows, and cannot ask a
  // process that failed: both are recorded before the first failure is raised.
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  SetCrashReportGlStrings(vendor, reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                          reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  SetCrashReportWindows(platform::NativeWindowId(g_shell.mainWindow), platform::NativeWindowId(window));
  if (!g_glWindow.hardwareAccelerated && UCS.Get() == 1) RaiseAppException(NoHardwareAcceleration, 0, nullptr);

  OpenGLVendor.Set(vendor != nullptr ? vendor : "");
  g_frameClock.Start();
  SwitchOffMonitorPowerSaving();
  SetFailureCleanup(RestoreMonitorPowerSaving);
  if (!g_shell.preview) {
    platform::SetCursorHidden(g_shell.mainWindow, true);
    platform::SetCursorHidden(window, true);
  }
  LoadAudioLibrary(AppDirFolder().c_str(), window);
  StartMusic();
  return 0;
}

void SetUpGl() {
  ComputeTextureSizeCap(g_shell.preview);
  SetUpDrawingState();
  CreateBitmapFont(CompanionLibrary(), 142, 8);
  if (VsyncEnabled.Get() == 0) DisableSwapInterval();
  SceneInit();
  g_frameClock.SetCheckReference();
  SetFrameTimeHistoryLength(g_screen.drawingWidth);
}

long OnSize(platform::HostWindow* window, std::uintptr_t wParam, long lParam) {
  const int width = LowWord(lParam), height = HighWord(lParam);
  if (width == 0 && height == 0) return DefScreenSaverProc(window, WM_SIZE, wParam, lParam);
  SetDrawingSize(width, height);
  glViewport(0, 0, width, height);
  // The scene is set up once; later sizes (a resized preview or demo window)
  // only change the drawing size.
  if (!g_glSetUpDone) {
    g_glSetUpDone = true;
    SetUpGl();
  }
  platform::InvalidateWindow(window);
  return 0;
}

// Judges more than 30 seconds of counted frames; the battery screen and a
// window nobody can see count none.
void PoorPerformanceCheck() {
  if (g_shell.preview || !g_glWindow.hardwareAccelerated || ExceptionGivenPoorPerformance.Get() != 0 ||
      UCS.Get() >= 5 || g_frameClock.CheckedSeconds() <= 30.0)
    return;
  if (g_frameClock.CheckRate() < 20) {
    ExceptionGivenPoorPerformance.Set(1);
    RaiseAppException(PoorPerformance, 0, nullptr);
  }
}

void DrawBackground() {
  if (FrameBlending.Get() == 1 && g_frameClock.TotalFrames() > 2) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    // The fade square must cover the window whatever the last frame left in the
    // modelview matrix.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DisableTexturing();
    DisableLighting();
    EnableBlend();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, FrameBlendAlpha(g_frameClock.RealFrameTime()));
    glRectf(0, 0, 1, 1);
    DisableBlend();
  } else {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

// The access violation is a genuine one: the sanitizer build's null check
// would stop the program before the fault it is meant to raise.
__attribute__((no_sanitize("undefined"))) void TestSwitches() {
  if (RandomInt(0, 299) != 0) return;
  if (TestExceptionAccessViolation.Get() == 1) {
    volatile int* nowhere = nullptr;
    *nowhere = 0;
  }
  if (TestExceptionOutOfMemory.Get() == 1) {
    // Linux hands out address space without backing it, so such requests
    // hardly ever fail, and memory used up for real wakes the system's
    // out-of-memory killer, which strikes other processes. The test stops at a
    // ceiling of 2 GiB of requests and raises the failure the allocator would.
    constexpr std::int64_t kBlock = 0xA00000;
    constexpr std::int64_t kCeiling = std::int64_t{2} << 30;
    for (std::int64_t requested = 0; requested < kCeiling; requested += kBlock) TrackedAlloc(kBlock);
    RaiseAppException(OutOfMemory, 1, &kBlock);
  }
  if (TestExceptionOpenGlError.Get() == 1) glTexImage2D(999, 999, 999, 999, 999, 999, 999, 999, nullptr);
}

}  // namespace

void SetUpDrawingState() {
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_CULL_FACE);
  if (std::strstr(OpenGLVendor.Get(), "Intel") == nullptr) glEnable(GL_POINT_SMOOTH);
}

void UpdateFrame() {
  g_frameClock.CountCheckFrame();
  UpdateAll();
  if (BCS.Get() > 0 && g_glWindow.autoClosePending && g_frameClock.SecondsSinceStart() >= BCS.Get()) {
    g_glWindow.autoClosePending = false;
    platform::PostCloseMessage(platform::ForegroundWindow());
  }
  SceneUpdate();
  RecordFrameTime(g_frameClock.RealFrameTime());
  if (const GLenum error = glGetError()) {
    const std::int64_t code = error;
    RaiseAppException(OpenGlError, 1, &code);
  }
  if (TestExceptionPoorPerformance.Get() == 1) platform::SleepMilliseconds(100);
  PoorPerformanceCheck();
}

void RenderFrame() {
  ResetTextureCounters();
  DrawBackground();
  SetOverlayProjection();
  glColor3f(1, 1, 1);
  DrawOverlays(false);
  ApplyCamera();
  DrawUnorderedAll();
  SceneDrawObjects();
  TestSwitches();
  DrawOverlayPass();
  SceneFrameDrawn();
}

namespace {

long OnPaint(platform::HostWindow* window) {
  // Time in which the window was unmapped or hidden drew no frames, and what it
  // showed before may be gone.
  const std::uint32_t unseen = platform::TakeUnseenMilliseconds(window);
  g_frameClock.LeaveOutOfCheck(unseen);
  if (unseen > 0) ForgetBatteryFrame();
  if (g_glWindow.firstFrame) {
    g_frameClock.ResetCheck();
    g_glWindow.firstFrame = false;
  }
  g_frameClock.Advance();
  BatteryCheck();
  if (!InBatteryMode()) {
    // Music that waited for another saver starts here; battery mode would
    // only have to pause it again.
    RetryMusicLock();
    UpdateFrame();
  }
  bool drawn = true;
  const bool battery = InBatteryMode();
  if (battery) {
    drawn = BatteryScreen();
  } else {
    ForgetBatteryFrame();
    RenderFrame();
    SaveScreenshot();
    SaveWallpaper();
  }
  // Each frame is shown as soon as it is drawn.
  if (!drawn) {
    // The screen shows this frame already.
  } else if (battery) {
    ShowBatteryFrame(window, DoubleBuffering.Get() == 1);
  } else if (DoubleBuffering.Get() == 1) {
    platform::SwapBuffers(window);
  } else {
    platform::FlushWindow(window);
  }
  platform::InvalidateWindow(window);
  platform::SleepMilliseconds(FrameSleepTimeMs.Get());
  return 0;
}

long OnMouseMove(platform::HostWindow* window, std::uintptr_t wParam, long lParam) {
  if (g_frameClock.SecondsSinceStart() < 1.0 || OnlyEscapeKeyExits.Get() == 1) return 0;
  return DefScreenSaverProc(window, WM_MOUSEMOVE, wParam, lParam);
}

void Shutdown(platform::HostWindow* window) {
  DestroyBitmapFont();
  SceneShutdown();
  if (!SceneObjectsHeldByWorker()) DeleteAll();
  if (g_glWindow.context != nullptr) {
    if (platform::IsCurrent(g_glWindow.context)) platform::MakeCurrent(window, nullptr);
    platform::DeleteGlContext(g_glWindow.context);
    g_glWindow.context = nullptr;
  }
  platform::PostQuitMessage(0);
  RestoreMonitorPowerSaving();
  FreeCompanionLibrary();
  if (!g_shell.preview) platform::SetCursorHidden(g_shell.mainWindow, false);
  UnloadAudioLibrary();
  CloseExternalPlayer();
}

}  // namespace

float FrameBlendAlpha(double realFrameSeconds) {
  float alpha = static_cast<float>(realFrameSeconds * 3.003003);
  if (alpha < 0.1f) alpha = 0.1f;
  if (alpha > 1.0f) alpha = 1.0f;
  return alpha;
}

long OpenGlWindowProc(platform::HostWindow* window, unsigned message, std::uintptr_t wParam, long lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window);
    case WM_SIZE:
      return OnSize(window, wParam, lParam);
    case WM_PAINT:
      return OnPaint(window);
    case WM_MOUSEMOVE:
      return OnMouseMove(window, wParam, lParam);
    case WM_DESTROY:
      Shutdown(window);
      return 0;
    default:
      return DefScreenSaverProc(window, message, wParam, lParam);
  }
}
