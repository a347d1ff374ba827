/*
 * Reads back what the X server shows on the root window through the connection the constructor
 * opens: pixel colours scaled to 8-bit channels by the default visual's masks, pixmap ids stored
 * in root properties, and whether such an id still names a live pixmap. Every method uses that
 * connection, so Ready should be true before any call.
 */
#include "tests/support/x_root_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Set by NoteError while PixmapExists has it installed; an X error on the probed id means no such
// pixmap.
bool g_errorSeen = false;

int NoteError(Display*, XErrorEvent*) {
  g_errorSeen = true;
  return 0;
}

// Scales a channel to 0..255. For example, mask 0xF800 has 5 bits and shift 11, so a field value
// of 31 becomes 31 << 3 = 248; a 10-bit channel is shifted right by 2 instead. A zero mask yields
// 0.
int ChannelOf(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctzl(mask);
  const int bits = __builtin_popcountl(mask);
  const unsigned long value = (pixel & mask) >> shift;
  return bits >= 8 ? static_cast<int>(value >> (bits - 8)) : static_cast<int>(value << (8 - bits));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "rgb(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

XRootProbe::XRootProbe() { display_ = XOpenDisplay(nullptr); }

XRootProbe::~XRootProbe() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

unsigned long XRootProbe::PixmapProperty(const char* name) {
  const Atom property = XInternAtom(display_, name, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  unsigned long pixmap = 0;
  // One 32-bit item is asked for; Xlib hands format-32 data back as longs, hence the unsigned long
  // read.
  if (XGetWindowProperty(display_, DefaultRootWindow(display_), property, 0, 1, False, XA_PIXMAP, &type, &format,
                         &count, &after, &data) == Success &&
      type == XA_PIXMAP && format == 32 && count == 1) {
    pixmap = *reinterpret_cast<unsigned long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pixmap;
}

void XRootProbe::DeleteProperty(const char* name) {
  XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, name, False));
  // Flushes and waits so the deletion has reached the server before the caller looks again.
  XSync(display_, False);
}

Rgb XRootProbe::Pixel(int x, int y) {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  // -1 in every channel marks an image that could not be read.
  if (image == nullptr) return Rgb{-1, -1, -1};
  const unsigned long pixel = XGetPixel(image, 0, 0);
  Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  Rgb colour{ChannelOf(pixel, visual->red_mask), ChannelOf(pixel, visual->green_mask),
             ChannelOf(pixel, visual->blue_mask)};
  XDestroyImage(image);
  return colour;
}

int XRootProbe::ColouredPixels(int x, int y, int width, int height) {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  int count = 0;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      const Rgb colour{ChannelOf(pixel, visual->red_mask), ChannelOf(pixel, visual->green_mask),
                       ChannelOf(pixel, visual->blue_mask)};
      const bool black = colour.red <= 8 && colour.green <= 8 && colour.blue <= 8;
      if (!black && !(colour == Rgb{255, 255, 255})) ++count;
    }
  }
  XDestroyImage(image);
  return count;
}

bool XRootProbe::PixmapExists(unsigned long pixmap) {
  if (pixmap == 0) return false;
  // Settles earlier requests first, so none of their errors reach NoteError.
  XSync(display_, False);
  XErrorHandler previous = XSetErrorHandler(NoteError);
  g_errorSeen = false;
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  XGetGeometry(display_, pixmap, &root, &x, &y, &width, &height, &border, &depth);
  // Waits for XGetGeometry's reply or error before the old handler returns.
  XSync(display_, False);
  XSetErrorHandler(previous);
  return !g_errorSeen;
}
