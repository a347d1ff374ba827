#pragma once

namespace platform {
class ResourceLibrary;
}

// The one bitmap font of the program: a 16 × 16 grid of glyphs in a JPEG picture
// of the resource library (code c in column c mod 16, row c div 16 from the
// top), a textured cell per code, drawn additively so the black around the
// glyphs adds nothing. Glyph cells are 16 × 16 pixels whatever the window size;
// the pen advances `advance` pixels, and the visible part of each glyph lies in
// the middle `advance` columns of its cell. Positions are fractions of the
// window (g_screen's drawing size), x from the left and y from the top.
// Main thread, with the OpenGL context current.

// Loads the picture into the font texture. A picture
// that is missing or fails to decode leaves no texture: every text call then
// draws nothing.
void CreateBitmapFont(const platform::ResourceLibrary& library, int resourceId, int advance);
void DestroyBitmapFont();

// Width of the text in window widths; height of a line in window heights.
float TextWidth(const char* text);
float LineHeight();

// Draws the text with its left edge at x and the glyphs' vertical centre at y,
// in (r, g, b, a) added to what is on the screen. With snap the position is
// rounded to whole pixels, which keeps the glyphs sharp; without, the position
// stays fractional and the colour is brightened by the sub-pixel offset (0.75 on
// whole pixels up to 1.125 at half pixels both ways), so that text blurred
// between pixels keeps an even brightness. Expects the overlay pass's state
// (identity modelview) and leaves the modelview matrix selected.
void DrawOverlayText(float x, float y, const char* text, bool snap, float r, float g, float b, float a);
// The window rows (from the bottom) and columns, half open, that a line of
// snapped text centred on the window at y covers.
void SnappedCenteredTextBounds(float y, const char* text, int* rowFrom, int* rowTo, int* columnFrom, int* columnTo);
// The same with the text centred horizontally on the window.
void DrawCenteredText(float y, const char* text, bool snap, float r, float g, float b, float a);
