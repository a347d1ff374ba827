#pragma once
#include <ostream>

struct _XDisplay;

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// Looks at the root window of the display named by DISPLAY, on a connection of
// its own: its pixels, its pixmap properties, and whether a pixmap exists.
class XRootProbe {
 public:
  XRootProbe();
  ~XRootProbe();
  XRootProbe(const XRootProbe&) = delete;
  XRootProbe& operator=(const XRootProbe&) = delete;

  bool Ready() const { return display_ != nullptr; }
  // The pixmap a root window property of type PIXMAP names; 0 when unset.
  unsigned long PixmapProperty(const char* name);
  void DeleteProperty(const char* name);
  // The colour the server shows at (x, y) of the root window.
  Rgb Pixel(int x, int y);
  // The pixels of a rectangle of the root window that hold a scene's colours:
  // neither black (at most 8 in every channel) nor pure white.
  int ColouredPixels(int x, int y, int width, int height);
  bool PixmapExists(unsigned long pixmap);

 private:
  _XDisplay* display_ = nullptr;
};
