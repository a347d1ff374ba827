/*
 * Maps a Windows-style pixel format and context interface onto GLX. A pixel format number is a GLX
 * framebuffer config id. ChoosePixelFormat picks one, SetPixelFormat gives the window its visual,
 * recreating the X window when the visual differs, and CreateGlContext and MakeCurrent then build
 * and bind a context for that visual. Offscreen windows render into a GLX pixmap that SwapBuffers,
 * SwapBufferRegion and FlushWindow copy into the X window. Failures record a process-wide code and
 * text for LastErrorCode and LastErrorText.
 */
#include "platform/gl_context.h"

#include <GL/glx.h>

#include <algorithm>
#include <cstring>

#include "platform/linux/host_window_internal.h"
#include "platform/linux/x_display.h"

namespace platform {

// Owns one GLX context. direct is queried once, at creation.
struct GlContext {
  GLXContext context = nullptr;
  bool direct = false;
};

namespace {

// Set by each Fail and never cleared by a later success.
unsigned g_lastError = 0;
std::string g_lastErrorText;

void Fail(unsigned code, const char* text) {
  g_lastError = code;
  g_lastErrorText = text;
}

// Codes of our own for the failures the display server does not number.
enum : unsigned {
  kErrorNoDisplay = 1,
  kErrorNoFormat = 2,
  kErrorBadFormat = 3,
  kErrorNoWindow = 4,
  kErrorNoContext = 5,
  kErrorMakeCurrent = 6,
};

// Looks up the config with this id on the default screen. Returns null when no config matches,
// which includes id 0.
GLXFBConfig ConfigById(Display* d, int id) {
  const int attributes[] = {GLX_FBCONFIG_ID, id, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attributes, &count);
  GLXFBConfig config = count > 0 ? configs[0] : nullptr;
  if (configs != nullptr) XFree(configs);
  return config;
}

// Returns 0 when the query fails, since value starts at 0.
int Attribute(Display* d, GLXFBConfig config, int attribute) {
  int value = 0;
  glXGetFBConfigAttrib(d, config, attribute, &value);
  return value;
}

// Finds the config whose X visual is the window's current one, so a context matches the visual
// that SetPixelFormat gave the window.
GLXFBConfig WindowConfig(HostWindow* window) {
  Display* d = SharedDisplay();
  if (d == nullptr || window->visual == nullptr) return nullptr;
  const VisualID visual = XVisualIDFromVisual(window->visual);
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(d, DefaultScreen(d), &count);
  GLXFBConfig found = nullptr;
  for (int i = 0; i < count && found == nullptr; ++i) {
    if (static_cast<VisualID>(Attribute(d, configs[i], GLX_VISUAL_ID)) == visual) found = configs[i];
  }
  if (configs != nullptr) XFree(configs);
  return found;
}

}  // namespace

// Returns a config id for SetPixelFormat, or 0 after recording a failure.
int ChoosePixelFormat(HostWindow* window, const PixelFormatDescriptor& wanted) {
  Display* d = SharedDisplay();
  if (d == nullptr || window == nullptr) {
    Fail(kErrorNoDisplay, "There is no display connection.");
    return 0;
  }
  // Turns total colour bits into a minimum per channel: 24 or more ask for 8, 16 to 23 ask for 5,
  // and anything less asks for 1.
  const int colourPerChannel = wanted.colourBits >= 24 ? 8 : wanted.colourBits >= 16 ? 5 : 1;
  // An offscreen window draws into a pixmap, which has a single buffer; the copy
  // into the window after each frame plays the part of the buffer swap.
  const bool doubleBuffer = (wanted.flags & PFD_DOUBLEBUFFER) && !window->offscreen;
  // GLX_X_RENDERABLE keeps only configs that have an X visual, which SetPixelFormat needs.
  const int attributes[] = {GLX_X_RENDERABLE, True,
                            GLX_DRAWABLE_TYPE, window->offscreen ? GLX_WINDOW_BIT | GLX_PIXMAP_BIT : GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_DOUBLEBUFFER, doubleBuffer ? True : False,
                            GLX_RED_SIZE, colourPerChannel,
                            GLX_GREEN_SIZE, colourPerChannel,
                            GLX_BLUE_SIZE, colourPerChannel,
                            GLX_DEPTH_SIZE, wanted.depthBits,
                            None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attributes, &count);
  // Prefer a format whose visual has the window's depth, so the window blends in
  // with its parent without colour conversions.
  int chosen = 0;
  for (int i = 0; i < count && chosen == 0; ++i) {
    XVisualInfo* info = glXGetVisualFromFBConfig(d, configs[i]);
    if (info != nullptr && info->depth == DefaultDepth(d, DefaultScreen(d))) chosen = Attribute(d, configs[i], GLX_FBCONFIG_ID);
    if (info != nullptr) XFree(info);
  }
  // When no config has the screen's default depth, the first is used; glXChooseFBConfig lists its
  // best matches first.
  if (chosen == 0 && count > 0) chosen = Attribute(d, configs[0], GLX_FBCONFIG_ID);
  if (configs != nullptr) XFree(configs);
  if (chosen == 0) Fail(kErrorNoFormat, "The display offers no OpenGL format with the requested colour and depth bits.");
  return chosen;
}

// format must be a config id such as ChoosePixelFormat returns.
bool SetPixelFormat(HostWindow* window, int format) {
  Display* d = SharedDisplay();
  GLXFBConfig config = d ? ConfigById(d, format) : nullptr;
  XVisualInfo* info = config ? glXGetVisualFromFBConfig(d, config) : nullptr;
  if (info == nullptr) {
    Fail(kErrorBadFormat, "The OpenGL format is not valid.");
    return false;
  }
  // A window's visual is fixed when it is created, so a window that needs a
  // different one is created anew; it has not been shown yet.
  const bool same = XVisualIDFromVisual(window->visual) == info->visualid;
  // The record takes the config's visual and depth before CreateXWindow, which builds the new
  // window from them.
  window->visual = info->visual;
  window->depth = info->depth;
  XFree(info);
  if (!same && !CreateXWindow(window)) {
    Fail(kErrorNoWindow, "The window could not be created with the OpenGL format.");
    return false;
  }
  window->format = format;
  // The pixmap is rebuilt because the depth may have changed.
  if (window->offscreen) ResizeOffscreenPixmap(window);
  return true;
}

// If the old pixmap is current, it is unbound, replaced, and the same context is bound to the new
// one. A window of zero width or height gets a 1 by 1 pixmap.
void ResizeOffscreenPixmap(HostWindow* window) {
  Display* d = SharedDisplay();
  GLXFBConfig config = d ? ConfigById(d, window->format) : nullptr;
  if (config == nullptr) return;
  const bool current = window->glxPixmap != 0 && glXGetCurrentDrawable() == window->glxPixmap;
  GLXContext context = glXGetCurrentContext();
  if (current) glXMakeCurrent(d, None, nullptr);
  FreeOffscreenPixmap(window);
  // The root window names the screen; the window itself may already be gone.
  window->pixmap = XCreatePixmap(d, DefaultRootWindow(d), static_cast<unsigned>(std::max(window->rect.width, 1)),
                                 static_cast<unsigned>(std::max(window->rect.height, 1)), static_cast<unsigned>(window->depth));
  window->glxPixmap = glXCreatePixmap(d, config, window->pixmap, nullptr);
  window->copyGc = XCreateGC(d, window->pixmap, 0, nullptr);
  if (current) glXMakeCurrent(d, window->glxPixmap, context);
}

// Frees the GLX pixmap before the X pixmap it wraps, then zeroes the fields so that a second call
// does nothing.
void FreeOffscreenPixmap(HostWindow* window) {
  Display* d = SharedDisplay();
  if (d == nullptr) return;
  if (window->glxPixmap != 0) glXDestroyPixmap(d, window->glxPixmap);
  if (window->copyGc != nullptr) XFreeGC(d, window->copyGc);
  if (window->pixmap != 0) XFreePixmap(d, window->pixmap);
  window->glxPixmap = 0;
  window->copyGc = nullptr;
  window->pixmap = 0;
}

// Fills only the flags and the colour and depth bits, and returns 1, or 0 for an unknown id.
// Colour bits add up red, green and blue, so 8-8-8 gives 24. Slow configs are marked as generic.
int DescribePixelFormat(HostWindow*, int format, PixelFormatDescriptor* described) {
  Display* d = SharedDisplay();
  GLXFBConfig config = d ? ConfigById(d, format) : nullptr;
  if (config == nullptr) {
    Fail(kErrorBadFormat, "The OpenGL format is not valid.");
    return 0;
  }
  PixelFormatDescriptor pfd;
  pfd.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if (Attribute(d, config, GLX_DOUBLEBUFFER)) pfd.flags |= PFD_DOUBLEBUFFER;
  if (Attribute(d, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG) pfd.flags |= PFD_GENERIC_FORMAT;
  pfd.colourBits = Attribute(d, config, GLX_RED_SIZE) + Attribute(d, config, GLX_GREEN_SIZE) + Attribute(d, config, GLX_BLUE_SIZE);
  pfd.depthBits = Attribute(d, config, GLX_DEPTH_SIZE);
  *described = pfd;
  return 1;
}

// Asks for direct rendering and shares with no other context. The caller owns the result and frees
// it with DeleteGlContext.
GlContext* CreateGlContext(HostWindow* window) {
  Display* d = SharedDisplay();
  GLXFBConfig config = d ? WindowConfig(window) : nullptr;
  GLXContext context = config ? glXCreateNewContext(d, config, GLX_RGBA_TYPE, nullptr, True) : nullptr;
  if (context == nullptr) {
    Fail(kErrorNoContext, "The OpenGL context could not be created.");
    return nullptr;
  }
  auto* result = new GlContext;
  result->context = context;
  result->direct = glXIsDirect(d, context);
  return result;
}

bool MakeCurrent(HostWindow* window, GlContext* context) {
  Display* d = SharedDisplay();
  if (d == nullptr) return false;
  // Offscreen windows bind their GLX pixmap and others their X window. A null context unbinds.
  const GLXDrawable drawable = window->offscreen ? window->glxPixmap : window->xid;
  bool ok = context == nullptr ? glXMakeCurrent(d, None, nullptr) : glXMakeCurrent(d, drawable, context->context);
  if (!ok) Fail(kErrorMakeCurrent, "The OpenGL context could not be made current.");
  return ok;
}

bool IsCurrent(GlContext* context) { return context != nullptr && glXGetCurrentContext() == context->context; }

bool IsDirectRendering(GlContext* context) { return context != nullptr && context->direct; }

// Without a display connection only the record is freed.
void DeleteGlContext(GlContext* context) {
  if (context == nullptr) return;
  if (Display* d = SharedDisplay()) glXDestroyContext(d, context->context);
  delete context;
}

namespace {

// Shows an offscreen window's finished frame. Copying into a window that has
// just been destroyed only earns an error from the server, which is ignored.
void CopyToWindow(Display* d, HostWindow* window) {
  glFinish();
  if (window->gone || window->pixmap == 0) return;
  XCopyArea(d, window->pixmap, window->xid, window->copyGc, 0, 0, static_cast<unsigned>(window->rect.width),
            static_cast<unsigned>(window->rect.height), 0, 0);
}

}  // namespace

// Offscreen windows have a single buffer, so presenting a frame means copying the pixmap into the
// window.
void SwapBuffers(HostWindow* window) {
  Display* d = SharedDisplay();
  if (d == nullptr || window->gone) return;
  if (window->offscreen) {
    CopyToWindow(d, window);
  } else {
    glXSwapBuffers(d, window->xid);
  }
}

// Coordinates count from the bottom, as in OpenGL. Returns false only when an onscreen window
// lacks GLX_MESA_copy_sub_buffer.
bool SwapBufferRegion(HostWindow* window, int x, int y, int width, int height) {
  Display* d = SharedDisplay();
  if (d == nullptr || window->gone) return true;
  if (window->offscreen) {
    // The pixmap is the only buffer: the frame is there already.
    glFinish();
    if (window->pixmap == 0) return true;
    // Converts to X's rows from the top: window height 100, y 10 and height 20 give top 70.
    const int top = window->rect.height - (y + height);
    XCopyArea(d, window->pixmap, window->xid, window->copyGc, x, top, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x, top);
    return true;
  }
  using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);
  // The function is looked up once per process, with the display of the first call.
  static const CopySubBuffer copy = [d] {
    const char* extensions = glXQueryExtensionsString(d, DefaultScreen(d));
    if (extensions == nullptr || std::strstr(extensions, "GLX_MESA_copy_sub_buffer") == nullptr) return CopySubBuffer{};
    return reinterpret_cast<CopySubBuffer>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  }();
  if (copy == nullptr) return false;
  copy(d, window->xid, x, y, width, height);
  return true;
}

void FlushWindow(HostWindow* window) {
  Display* d = SharedDisplay();
  glFlush();
  if (d != nullptr && window->offscreen) CopyToWindow(d, window);
}

// Tries GLX_EXT_swap_control first and then GLX_MESA_swap_control on the current drawable. Returns
// false without a current drawable or when neither is available. The EXT call reports nothing, so
// finding it counts as success.
bool SetSwapInterval(int interval) {
  Display* d = SharedDisplay();
  GLXDrawable drawable = glXGetCurrentDrawable();
  if (d == nullptr || drawable == None) return false;
  const char* extensions = glXQueryExtensionsString(d, DefaultScreen(d));
  if (extensions == nullptr) return false;
  if (std::strstr(extensions, "GLX_EXT_swap_control") != nullptr) {
    auto swapInterval = reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    if (swapInterval != nullptr) {
      swapInterval(d, drawable, interval);
      return true;
    }
  }
  if (std::strstr(extensions, "GLX_MESA_swap_control") != nullptr) {
    auto swapInterval = reinterpret_cast<int (*)(unsigned)>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
    if (swapInterval != nullptr) return swapInterval(static_cast<unsigned>(interval)) == 0;
  }
  return false;
}

// Creates a pbuffer of the given size with a context of at least 5 bits per colour and 16 depth
// bits, both from the first matching config, and makes it current.
bool MakeOffscreenContextCurrent(int width, int height) {
  Display* d = SharedDisplay();
  if (d == nullptr) {
    Fail(kErrorNoDisplay, "There is no display connection.");
    return false;
  }
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 5,
                            GLX_GREEN_SIZE, 5, GLX_BLUE_SIZE, 5, GLX_DEPTH_SIZE, 16, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attributes, &count);
  if (configs == nullptr || count == 0) {
    if (configs != nullptr) XFree(configs);
    Fail(kErrorNoFormat, "The display offers no offscreen OpenGL format.");
    return false;
  }
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
  GLXPbuffer pbuffer = glXCreatePbuffer(d, configs[0], pbufferAttributes);
  GLXContext context = glXCreateNewContext(d, configs[0], GLX_RGBA_TYPE, nullptr, True);
  XFree(configs);
  if (pbuffer == 0 || context == nullptr || !glXMakeContextCurrent(d, pbuffer, pbuffer, context)) {
    Fail(kErrorNoContext, "The offscreen OpenGL context could not be made.");
    return false;
  }
  return true;
}

// Describe the most recent failure; a success after it leaves them unchanged.
unsigned LastErrorCode() { return g_lastError; }
std::string LastErrorText() { return g_lastErrorText; }

}  // namespace platform
