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

constexpr int kGlyphCount = 256;
constexpr float kCellPixels = 16.0f;
constexpr float kCellTexture = 1.0f / 16.0f;

struct BitmapFont {
  GLuint listBase = 0;  // first of kGlyphCount lists; 0: none
  int glyphAdvance = 8;
  GLuint texture = 0;   // 0: none (OpenGL never names a texture 0)
};

BitmapFont g_font;

// List base + c draws the cell of code c with the pen at its bottom left corner
// and moves the pen one advance to the right.
void CompileGlyphLists() {
  for (int c = 0; c < kGlyphCount; ++c) {
    const float u = static_cast<float>(c % 16) * kCellTexture;
    const float vTop = 1.0f - static_cast<float>(c / 16) * kCellTexture;
    const float vBottom = vTop - kCellTexture;
    glNewList(g_font.listBase + static_cast<GLuint>(c), GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(u, vBottom);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(u + kCellTexture, vBottom);
    glVertex2f(kCellPixels, 0.0f);
    glTexCoord2f(u + kCellTexture, vTop);
    glVertex2f(kCellPixels, kCellPixels);
    glTexCoord2f(u, vTop);
    glVertex2f(0.0f, kCellPixels);
    glEnd();
    glTranslatef(static_cast<float>(g_font.glyphAdvance), 0.0f, 0.0f);
    glEndList();
  }
}

}  // namespace

void CreateBitmapFont(const platform::ResourceLibrary& library, int resourceId, int advance) {
  g_font.glyphAdvance = advance;
  g_font.listBase = glGenLists(kGlyphCount);
  if (g_font.listBase != 0) CompileGlyphLists();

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
  if (g_font.listBase != 0) {
    glDeleteLists(g_font.listBase, kGlyphCount);
    g_font.listBase = 0;
  }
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
  if (g_font.texture == 0 || g_font.listBase == 0) return;

  const float w = static_cast<float>(g_screen.drawingWidth);
  const float h = static_cast<float>(g_screen.drawingHeight);
  // The cell starts half the difference between cell and advance left of x, so
  // that the glyph's visible columns start at x.
  float px = w * x + (static_cast<float>(g_font.glyphAdvance) - kCellPixels) * 0.5f;
  float py = h * (1.0f - y);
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

  // The glyph lists move the pen with translations of the current matrix: the
  // projection, which is set up here in window pixels with the cells centred
  // vertically on py.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
  glTranslatef(px, py - kCellPixels * 0.5f, 0.0f);
  glListBase(g_font.listBase);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);

  DisableTexturing();
  DisableBlend();
}

void DrawCenteredText(float y, const char* text, bool snap, float r, float g, float b, float a) {
  DrawOverlayText(0.5f - TextWidth(text) * 0.5f, y, text, snap, r, g, b, a);
}
