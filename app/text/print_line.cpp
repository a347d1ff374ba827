/*
 * Every PrintLine call draws at one shared text cursor and then moves it down, so lines stack
 * until SetTextCursor moves the cursor.
 */
#include "app/text/print_line.h"

#include <cstdarg>
#include <cstdio>

#include "app/text/bitmap_font.h"

namespace {

constexpr float kLeftMargin = 0.02f;
constexpr float kLineStep = 0.02f;

float g_textCursor = kLeftMargin;

}  // namespace

void SetTextCursor(float y) { g_textCursor = y; }
float TextCursor() { return g_textCursor; }

void PrintLine(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // Output longer than 1023 characters is cut off; vsnprintf always ends the buffer with a
  // terminator.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  DrawOverlayText(kLeftMargin, g_textCursor, line, true, 1.0f, 1.0f, 1.0f, 1.0f);
  g_textCursor += kLineStep;
}
