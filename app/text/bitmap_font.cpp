#include "app/text/bitmap_font.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "app/render/jpeg_texture.h"
#include "app/render/math_utils.h"
#include "app/render/render_switches.h"
#include "app/render/texture_helpers.h"
#include "app/shell/screen_metrics.h"

namespace {

constexpr float kCellPixels = 16.0f;
constexpr float kCellTexture = 1.0f / 16.0f;

struct BitmapFont {
  int glyphAdvance = 8;
  GLuint texture = 0;   // 0: none (OpenGL never names a texture 0)
};

BitmapFont g_font;

// Where text at (x, y) in window fractions puts its first cell: the cell starts
// half the difference between cell and advance left of x, so that the glyph's
// visible columns start at x; cells are centred vertically on y.
float CellLeft(float x) {
  return static_cast<float>(g_screen.drawingWidth) * x + (static_cast<float>(g_font.glyphAdvance) - kCellPixels) * 0.5f;
}
float CellCentreRow(float y) { return static_cast<float>(g_screen.drawingHeight) * (1.0f - y); }

}  // namespace

void CreateBitmapFont(const platform::ResourceLibrary& library, int resourceId, int advance) {
  g_font.glyphAdvance = advance;

  glGenTextures(1, &g_font.texture);
  glBindTexture(GL_TEXTURE_2D, g_font.texture);
  int width = 0;
  int height = 0;
  LoadJpegResourceTexture(library, resourceId, &width, &height);
  // An empty texture is incomplete, and OpenGL 1.x draws an incomplete texture
  // as if texturing were off: every glyph would become a solid block. Keep no
  // texture instead, so that nothing is drawn.
  if (width == 0) {
    glDeleteTextures(1, &g_font.texture);
    g_font.texture = 0;
  }
}

void DestroyBitmapFont() {
  if (g_font.texture != 0) {
    glDeleteTextures(1, &g_font.texture);
    g_font.texture = 0;
  }
}

float TextWidth(const char* text) {
  if (g_screen.drawingWidth <= 0) return 0.0f;
  return static_cast<float>(std::strlen(text) * g_font.glyphAdvance) / static_cast<float>(g_screen.drawingWidth);
}

float LineHeight() {
  if (g_screen.drawingHeight <= 0) return 0.0f;
  return kCellPixels / static_cast<float>(g_screen.drawingHeight);
}

void DrawOverlayText(float x, float y, const char* text, bool snap, float r, float g, float b, float a) {
  if (g_font.texture == 0) return;

  const float w = static_cast<float>(g_screen.drawingWidth);
  const float h = static_cast<float>(g_screen.drawingHeight);
  float px = CellLeft(x);
  float py = CellCentreRow(y);
  if (snap) {
    px = static_cast<float>(RoundNearest(px));
    py = static_cast<float>(RoundNearest(py));
  } else {
    const float offset = std::fabs(static_cast<float>(RoundNearest(px)) - px) +
                         std::fabs(static_cast<float>(RoundNearest(py)) - py);
    const float k = 0.75f + 0.375f * offset;
    r *= k;
    g *= k;
    b *= k;
  }

  glColor4f(r, g, b, a);
  EnableBlend();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  EnableTexturing(true);
  BindTextureCounted(g_font.texture);

  // One batch of textured cells in window pixels, centred vertically on py,
  // each glyph's cell one advance right of the last: a draw call per glyph
  // would cost a software renderer more than the glyphs' pixels.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
  const float bottom = py - kCellPixels * 0.5f;
  const float top = bottom + kCellPixels;
  glBegin(GL_QUADS);
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
    const float u = static_cast<float>(*c % 16) * kCellTexture;
    const float vTop = 1.0f - static_cast<float>(*c / 16) * kCellTexture;
    const float vBottom = vTop - kCellTexture;
    glTexCoord2f(u, vBottom);
    glVertex2f(px, bottom);
    glTexCoord2f(u + kCellTexture, vBottom);
    glVertex2f(px + kCellPixels, bottom);
    glTexCoord2f(u + kCellTexture, vTop);
    glVertex2f(px + kCellPixels, top);
    glTexCoord2f(u, vTop);
    glVertex2f(px, top);
    px += static_cast<float>(g_font.glyphAdvance);
  }
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);

  DisableTexturing();
  DisableBlend();
}

void SnappedCenteredTextBounds(float y, const char* text, int* rowFrom, int* rowTo, int* columnFrom,
                               int* columnTo) {
  const int row = RoundNearest(CellCentreRow(y));
  const int column = RoundNearest(CellLeft(0.5f - TextWidth(text) * 0.5f));
  const int half = static_cast<int>(kCellPixels) / 2;
  *rowFrom = row - half;
  *rowTo = row + half;
  *columnFrom = column;
  *columnTo = column + static_cast<int>(std::strlen(text)) * g_font.glyphAdvance + static_cast<int>(kCellPixels);
}

void DrawCenteredText(float y, const char* text, bool snap, float r, float g, float b, float a) {
  DrawOverlayText(0.5f - TextWidth(text) * 0.5f, y, text, snap, r, g, b, a);
}
