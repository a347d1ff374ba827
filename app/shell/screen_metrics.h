#pragma once

// Sizes the drawing code reads: the OpenGL window's drawing size (set at creation
// and by every size change) and the primary screen.
struct ScreenMetrics {
  int drawingWidth = 0;
  int drawingHeight = 0;
  float aspect = 1.0f;  // drawing width / drawing height
  int screenWidth = 0;
  int screenHeight = 0;
  int colourDepth = 0;
};

extern ScreenMetrics g_screen;

// Records a new drawing size and the aspect that follows from it.
void SetDrawingSize(int width, int height);
