/*
 * Chooses the OpenGL window's rectangle from the preview flag, the monitor count and the
 * primary-only setting.
 */
#include "app/shell/window_geometry.h"

platform::WindowRect OpenGlWindowRectFor(bool preview, int monitorCount, bool primaryMonitorOnly,
                                         const platform::WindowRect& clientRect,
                                         const platform::WindowRect& primaryMonitor) {
  // The primary monitor is used only for a non-preview window on several monitors with
  // primary-only set.
  if (preview || monitorCount == 1 || !primaryMonitorOnly) return clientRect;
  return primaryMonitor;
}
