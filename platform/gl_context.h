#pragma once
#include <string>

#include "platform/host_window.h"

// Pixel formats and OpenGL contexts for host windows, through GLX.

// The pixel-format flags keep the numbers of the Windows pixel-format
// descriptor and its names, outside the namespace as the Windows headers have
// them; the Windows build takes them from those headers.
#ifdef _WIN32
#include <windows.h>
#else
inline constexpr unsigned PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr unsigned PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr unsigned PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr unsigned PFD_GENERIC_FORMAT = 0x00000040;
inline constexpr unsigned PFD_GENERIC_ACCELERATED = 0x00001000;
inline constexpr int PFD_TYPE_RGBA = 0;
#endif

namespace platform {

struct PixelFormatDescriptor {
  unsigned short size = 40;
  unsigned short version = 1;
  unsigned flags = 0;
  int pixelType = PFD_TYPE_RGBA;
  int colourBits = 0;
  int depthBits = 0;
};

struct GlContext;

// A format of at least the requested colour and depth bits, double-buffered
// exactly when asked; 0 when there is none (see LastError).
int ChoosePixelFormat(HostWindow* window, const PixelFormatDescriptor& wanted);
// Gives the window the format's visual; false on failure.
bool SetPixelFormat(HostWindow* window, int format);
// Describes the format; 0 on failure. A format the server marks as slow is
// described as generic and not accelerated.
int DescribePixelFormat(HostWindow* window, int format, PixelFormatDescriptor* described);

GlContext* CreateGlContext(HostWindow* window);
bool MakeCurrent(HostWindow* window, GlContext* context);  // null context: none current
bool IsCurrent(GlContext* context);
// Indirect rendering goes through the display server and is not accelerated.
bool IsDirectRendering(GlContext* context);
void DeleteGlContext(GlContext* context);
// Ends a double-buffered frame.
void SwapBuffers(HostWindow* window);
// Shows one rectangle of a double-buffered frame (window pixels, origin at the
// bottom left as in OpenGL) and leaves the back buffer as it was. False when the
// driver offers no way to do so; the caller then swaps the whole frame.
bool SwapBufferRegion(HostWindow* window, int x, int y, int width, int height);
// Ends a single-buffered frame.
void FlushWindow(HostWindow* window);

// Sets the swap interval of the current context's window through the
// swap-control extension; false when the driver offers none.
bool SetSwapInterval(int interval);

// An OpenGL context without a window, drawing into an offscreen buffer of the
// given size, made current on the calling thread: for tools that build scenes
// without showing them. False when the display offers none.
bool MakeOffscreenContextCurrent(int width, int height);

// The code and text of the last failed platform call.
unsigned LastErrorCode();
std::string LastErrorText();

}  // namespace platform
