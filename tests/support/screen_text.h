#pragma once
#include <string>
#include <vector>

// Reads the saver's overlay text back out of pictures of the screen. Text drawn
// snapped to whole pixels shows every texel of its glyphs exactly, added to what
// was beneath, so each character cell is matched against every printable glyph
// of the font picture (taken from the resource library the saver uses).

// A picture of the screen or a window, rows from the top, RGB.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  int Red(int x, int y) const { return rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

// The saver's screenshots: 24-bit bitmaps stored bottom-up.
bool LoadBitmapPicture(const std::string& path, ScreenPicture* picture);
// Binary portable pixmaps (P6, maximum 255).
bool LoadPixmapPicture(const std::string& path, ScreenPicture* picture);

class ScreenTextReader {
 public:
  // Loads and decodes the font picture (JPG 142) of the resource library.
  bool Load(const std::string& libraryPath);
  // Reads `count` characters of a line drawn with snap at (x, y), fractions of
  // the picture as the overlay texts take them; trailing blanks are dropped.
  // `beneath`, when given, is the same picture without the text.
  std::string ReadLine(const ScreenPicture& shot, const ScreenPicture* beneath, float x, float y, int count) const;
  // The same for a line centred horizontally, `count` characters long.
  std::string ReadCentredLine(const ScreenPicture& shot, const ScreenPicture* beneath, float y, int count) const;

 private:
  int Texel(int code, int i, int j) const;
  std::string ReadCells(const ScreenPicture& shot, const ScreenPicture* beneath, int cellLeft, int cellBottom,
                        int count) const;
  std::vector<unsigned char> picture_;
  int width_ = 0;
  int height_ = 0;
};
