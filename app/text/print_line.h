#pragma once

// The help and statistics texts: lines printed one below the other from the
// text cursor, at the left margin, in white.

void SetTextCursor(float y);
float TextCursor();
// Formats the line (printf style), draws it at x = 0.02 and the text cursor,
// snapped to whole pixels, and moves the cursor down by 0.02.
void PrintLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
