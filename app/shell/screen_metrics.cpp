#include "app/shell/screen_metrics.h"

ScreenMetrics g_screen;

void SetDrawingSize(int width, int height) {
  g_screen.drawingWidth = width;
  g_screen.drawingHeight = height;
  // A window minimised to no height keeps the last usable aspect.
  if (height > 0) g_screen.aspect = static_cast<float>(width) / static_cast<float>(height);
}
