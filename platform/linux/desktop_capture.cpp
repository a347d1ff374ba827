#include "platform/desktop_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/linux/host_window_internal.h"
#include "platform/linux/x_display.h"

namespace platform {
namespace {

bool g_requestFailed = false;

int NoteFailure(Display*, XErrorEvent*) {
  g_requestFailed = true;
  return 0;
}

// A channel of a true- or direct-colour pixel scaled to 0..255, whatever the
// number of bits its mask holds.
struct Channel {
  unsigned long mask = 0;
  int shift = 0;
  std::uint64_t maximum = 0;

  explicit Channel(unsigned long channelMask) : mask(channelMask) {
    if (mask == 0) return;
    shift = __builtin_ctzl(mask);
    maximum = mask >> shift;
  }
  unsigned char Of(unsigned long pixel) const {
    if (maximum == 0) return 0;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<unsigned char>((value * 255 + maximum / 2) / maximum);
  }
};

// Turns pixel values into blue, green, red bytes: through the masks for true
// and direct colour, through the colormap for palette visuals.
class PixelDecoder {
 public:
  PixelDecoder(Display* display, const XWindowAttributes& root, const XImage* image)
      : red_(image->red_mask), green_(image->green_mask), blue_(image->blue_mask) {
    usesMasks_ = image->red_mask != 0 && image->green_mask != 0 && image->blue_mask != 0;
    if (usesMasks_ || root.depth > 12 || root.colormap == 0) return;
    // A palette: ask for every entry once.
    const int entries = 1 << root.depth;
    std::vector<XColor> colours(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) colours[static_cast<std::size_t>(i)].pixel = static_cast<unsigned long>(i);
    XQueryColors(display, root.colormap, colours.data(), entries);
    palette_.resize(static_cast<std::size_t>(entries) * 3);
    for (int i = 0; i < entries; ++i) {
      const XColor& c = colours[static_cast<std::size_t>(i)];
      palette_[static_cast<std::size_t>(i) * 3 + 0] = static_cast<unsigned char>(c.blue >> 8);
      palette_[static_cast<std::size_t>(i) * 3 + 1] = static_cast<unsigned char>(c.green >> 8);
      palette_[static_cast<std::size_t>(i) * 3 + 2] = static_cast<unsigned char>(c.red >> 8);
    }
  }

  void Decode(unsigned long pixel, unsigned char* bgr) const {
    if (usesMasks_) {
      bgr[0] = blue_.Of(pixel);
      bgr[1] = green_.Of(pixel);
      bgr[2] = red_.Of(pixel);
    } else if (pixel * 3 + 2 < palette_.size()) {
      std::memcpy(bgr, &palette_[pixel * 3], 3);
    } else {
      bgr[0] = bgr[1] = bgr[2] = 0;
    }
  }

 private:
  Channel red_;
  Channel green_;
  Channel blue_;
  bool usesMasks_ = false;
  std::vector<unsigned char> palette_;
};

}  // namespace

bool CaptureDesktopArea(HostWindow* window, int width, int height, unsigned char* bottomUpBgrRowsPaddedTo4) {
  Display* display = SharedDisplay();
  if (display == nullptr || window == nullptr || window->xid == 0 || width <= 0 || height <= 0) return false;
  unsigned char* const out = bottomUpBgrRowsPaddedTo4;
  const int rowBytes = (width * 3 + 3) & ~3;

  // A window that has gone, or one the display server refuses to describe,
  // must not end the program: the requests' errors are noted, not fatal.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(NoteFailure);
  g_requestFailed = false;

  XWindowAttributes attributes;
  XWindowAttributes root;
  XImage* image = nullptr;
  bool described = false;
  int left = 0;
  int top = 0;
  int areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
  if (XGetWindowAttributes(display, window->xid, &attributes) != 0 &&
      XGetWindowAttributes(display, attributes.root, &root) != 0) {
    described = true;
    Window child = 0;
    if (!XTranslateCoordinates(display, window->xid, attributes.root, 0, 0, &left, &top, &child)) left = top = 0;
    // Only the part of the area on the screen can be read.
    areaLeft = std::max(left, 0);
    areaTop = std::max(top, 0);
    areaRight = std::min(left + width, root.width);
    areaBottom = std::min(top + height, root.height);
    if (areaLeft < areaRight && areaTop < areaBottom) {
      image = XGetImage(display, attributes.root, areaLeft, areaTop, static_cast<unsigned>(areaRight - areaLeft),
                        static_cast<unsigned>(areaBottom - areaTop), AllPlanes, ZPixmap);
    }
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  const bool onScreen = areaLeft < areaRight && areaTop < areaBottom;
  if (!described || g_requestFailed || (onScreen && image == nullptr)) {
    if (image != nullptr) XDestroyImage(image);
    return false;
  }

  std::memset(out, 0, static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
  if (image == nullptr) return true;  // wholly off the screen: black
  const PixelDecoder decoder(display, root, image);
  for (int y = areaTop; y < areaBottom; ++y) {
    // Row 0 of the buffer is the window's bottom row.
    unsigned char* row = out + static_cast<std::size_t>(height - 1 - (y - top)) * static_cast<std::size_t>(rowBytes);
    for (int x = areaLeft; x < areaRight; ++x) {
      decoder.Decode(XGetPixel(image, x - areaLeft, y - areaTop), row + (x - left) * 3);
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace platform
