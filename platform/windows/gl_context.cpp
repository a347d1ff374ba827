// Pixel formats and OpenGL contexts for host windows, through WGL.
#include "platform/gl_context.h"

#include <windows.h>
#include <GL/gl.h>

#include "platform/windows/host_window_internal.h"
#include "platform/windows/wide_text.h"

namespace platform {

// The WGL rendering context behind the opaque pointer handed out by CreateGlContext and freed by
// DeleteGlContext.
struct GlContext {
  HGLRC context = nullptr;
};

namespace {

// The last failure recorded by every function here, read back through LastErrorCode and
// LastErrorText; it is a plain global, not kept per thread.
DWORD g_lastError = 0;
std::string g_lastErrorText;

// Records the system's code and text of the failure of the call just made.
void FailWithSystemError(const char* call) {
  // GetLastError is read first, before FormatMessageW can change it.
  g_lastError = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 g_lastError, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text != nullptr ? Utf8FromWide(text) : std::string();
  if (text != nullptr) LocalFree(text);
  // System messages end in a line break and sometimes spaces; these are trimmed so the text stays
  // on one line after the call name.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  g_lastErrorText = std::string(call) + ": " + (message.empty() ? "failed" : message);
}

void Fail(DWORD code, const char* text) {
  g_lastError = code;
  g_lastErrorText = text;
}

bool Accelerated(const PIXELFORMATDESCRIPTOR& pfd) {
  // A generic format is the system's software renderer unless it is also marked accelerated; any
  // other format comes from the driver.
  return !(pfd.dwFlags & PFD_GENERIC_FORMAT) || (pfd.dwFlags & PFD_GENERIC_ACCELERATED);
}

}  // namespace

// Looks through every format of the window's device for one that draws RGBA
// into a window with OpenGL, has at least the colour and depth bits asked for
// and is double-buffered exactly when asked. An accelerated format comes
// before a generic one; among equals, the one closest to what was asked.
int ChoosePixelFormat(HostWindow* window, const PixelFormatDescriptor& wanted) {
  if (window == nullptr || window->dc == nullptr) {
    Fail(ERROR_INVALID_WINDOW_HANDLE, "ChoosePixelFormat: there is no window to draw into");
    return 0;
  }
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  const bool doubleBuffered = (wanted.flags & PFD_DOUBLEBUFFER) != 0;
  PIXELFORMATDESCRIPTOR pfd;
  // Asking about format 1 also returns how many formats the device has, which bounds the loop.
  const int count = ::DescribePixelFormat(window->dc, 1, sizeof pfd, &pfd);
  int best = 0;
  long bestScore = 0;
  for (int format = 1; format <= count; ++format) {
    if (!::DescribePixelFormat(window->dc, format, sizeof pfd, &pfd)) continue;
    if ((pfd.dwFlags & needed) != needed || pfd.iPixelType != PFD_TYPE_RGBA) continue;
    if (((pfd.dwFlags & PFD_DOUBLEBUFFER) != 0) != doubleBuffered) continue;
    if (pfd.cColorBits < wanted.colourBits || pfd.cDepthBits < wanted.depthBits) continue;
    // Lower is better. Being generic costs 1000000, so any accelerated match wins; each spare
    // colour bit costs 100, each spare depth bit 1, and having a stencil 1. Asking for 24/16, an
    // accelerated 32/24 format with stencil scores 800+8+1 = 809, while an accelerated 24/24
    // without stencil scores 8.
    const long score = (Accelerated(pfd) ? 0 : 1000000) + (pfd.cColorBits - wanted.colourBits) * 100 +
                       (pfd.cDepthBits - wanted.depthBits) + (pfd.cStencilBits > 0 ? 1 : 0);
    // On a tie the lower-numbered format found first is kept.
    if (best == 0 || score < bestScore) {
      best = format;
      bestScore = score;
    }
  }
  if (best == 0) Fail(ERROR_INVALID_PIXEL_FORMAT, "ChoosePixelFormat: the display offers no such pixel format");
  return best;
}

bool SetPixelFormat(HostWindow* window, int format) {
  PIXELFORMATDESCRIPTOR pfd;
  // Setting a format needs its full descriptor, so it is read back first; an invalid format number
  // fails here.
  if (window == nullptr || !::DescribePixelFormat(window->dc, format, sizeof pfd, &pfd)) {
    FailWithSystemError("SetPixelFormat");
    return false;
  }
  if (!::SetPixelFormat(window->dc, format, &pfd)) {
    FailWithSystemError("SetPixelFormat");
    return false;
  }
  return true;
}

int DescribePixelFormat(HostWindow* window, int format, PixelFormatDescriptor* described) {
  PIXELFORMATDESCRIPTOR pfd;
  // Returns the device's format count, as the system call does; only some fields are copied out.
  const int count = window != nullptr ? ::DescribePixelFormat(window->dc, format, sizeof pfd, &pfd) : 0;
  if (count == 0) {
    FailWithSystemError("DescribePixelFormat");
    return 0;
  }
  described->size = pfd.nSize;
  described->version = pfd.nVersion;
  described->flags = pfd.dwFlags;
  described->pixelType = pfd.iPixelType;
  described->colourBits = pfd.cColorBits;
  described->depthBits = pfd.cDepthBits;
  return count;
}

GlContext* CreateGlContext(HostWindow* window) {
  HGLRC context = window != nullptr ? wglCreateContext(window->dc) : nullptr;
  if (context == nullptr) {
    FailWithSystemError("wglCreateContext");
    return nullptr;
  }
  // The caller owns the result and must release it with DeleteGlContext.
  GlContext* result = new GlContext;
  result->context = context;
  return result;
}

bool MakeCurrent(HostWindow* window, GlContext* context) {
  // A null context leaves this thread with no current context.
  const BOOL ok = context == nullptr ? wglMakeCurrent(nullptr, nullptr)
                                     : wglMakeCurrent(window != nullptr ? window->dc : nullptr, context->context);
  if (!ok) FailWithSystemError("wglMakeCurrent");
  return ok != FALSE;
}

bool IsCurrent(GlContext* context) { return context != nullptr && wglGetCurrentContext() == context->context; }

// WGL draws directly; a generic pixel format is what marks software drawing.
bool IsDirectRendering(GlContext* context) { return context != nullptr; }

void DeleteGlContext(GlContext* context) {
  if (context == nullptr) return;
  // A context current on this thread is released first, so the thread is not left with a deleted
  // context.
  if (wglGetCurrentContext() == context->context) wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context->context);
  delete context;
}

void SwapBuffers(HostWindow* window) {
  if (window != nullptr && window->dc != nullptr) ::SwapBuffers(window->dc);
}

// WGL has no way to show part of the back buffer.
bool SwapBufferRegion(HostWindow*, int, int, int, int) { return false; }

void FlushWindow(HostWindow*) { glFlush(); }

bool SetSwapInterval(int interval) {
  using SwapIntervalFunction = BOOL(WINAPI*)(int);
  // The swap-interval extension is looked up on every call; a driver without it answers false.
  const auto swapInterval = reinterpret_cast<SwapIntervalFunction>(
      reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
  return swapInterval != nullptr && swapInterval(interval) != FALSE;
}

// A hidden window's pixels are not its own to keep, so the tools draw into a
// framebuffer object of the asked size, bound for drawing and reading, on a
// context made for a hidden window.
bool MakeOffscreenContextCurrent(int width, int height) {
  // RegisterClassW's result is not checked, so a call after the class already exists still goes on
  // to create the window. CS_OWNDC gives the window a device context of its own.
  static const wchar_t* kClass = L"SkyloomOffscreen";
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClass;
  RegisterClassW(&windowClass);
  HWND hwnd = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) {
    FailWithSystemError("CreateWindowExW");
    return false;
  }
  // Static, so the record outlives this call while the context drawing through its device context
  // stays current.
  static HostWindow window;
  window.hwnd = hwnd;
  window.dc = GetDC(hwnd);
  PixelFormatDescriptor wanted;
  wanted.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.colourBits = 24;
  wanted.depthBits = 16;
  // The hidden window only needs a format with at least 24 colour and 16 depth bits, because
  // drawing goes into the framebuffer made below.
  const int format = ChoosePixelFormat(&window, wanted);
  if (format == 0 || !SetPixelFormat(&window, format)) return false;
  GlContext* context = CreateGlContext(&window);
  if (context == nullptr || !MakeCurrent(&window, context)) return false;

  using GenFunction = void(APIENTRY*)(GLsizei, GLuint*);
  using BindFunction = void(APIENTRY*)(GLenum, GLuint);
  using StorageFunction = void(APIENTRY*)(GLenum, GLenum, GLsizei, GLsizei);
  using AttachFunction = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint);
  using StatusFunction = GLenum(APIENTRY*)(GLenum);
  // These functions are fetched from the driver, and lookups need a current context, which is why
  // MakeCurrent comes first.
  const auto lookUp = [](const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); };
  const auto genFramebuffers = reinterpret_cast<GenFunction>(lookUp("glGenFramebuffers"));
  const auto bindFramebuffer = reinterpret_cast<BindFunction>(lookUp("glBindFramebuffer"));
  const auto genRenderbuffers = reinterpret_cast<GenFunction>(lookUp("glGenRenderbuffers"));
  const auto bindRenderbuffer = reinterpret_cast<BindFunction>(lookUp("glBindRenderbuffer"));
  const auto renderbufferStorage = reinterpret_cast<StorageFunction>(lookUp("glRenderbufferStorage"));
  const auto framebufferRenderbuffer = reinterpret_cast<AttachFunction>(lookUp("glFramebufferRenderbuffer"));
  const auto checkStatus = reinterpret_cast<StatusFunction>(lookUp("glCheckFramebufferStatus"));
  if (genFramebuffers == nullptr || bindFramebuffer == nullptr || genRenderbuffers == nullptr ||
      bindRenderbuffer == nullptr || renderbufferStorage == nullptr || framebufferRenderbuffer == nullptr ||
      checkStatus == nullptr) {
    Fail(ERROR_NOT_SUPPORTED, "The OpenGL driver offers no framebuffer objects to draw offscreen into.");
    return false;
  }
  constexpr GLenum kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41, kColourAttachment = 0x8CE0,
                   kDepthAttachment = 0x8D00, kDepthComponent24 = 0x81A6, kComplete = 0x8CD5;
  // renderbuffers[0] takes the colour and renderbuffers[1] the depth, both width by height.
  GLuint framebuffer = 0, renderbuffers[2] = {0, 0};
  genFramebuffers(1, &framebuffer);
  bindFramebuffer(kFramebuffer, framebuffer);
  genRenderbuffers(2, renderbuffers);
  bindRenderbuffer(kRenderbuffer, renderbuffers[0]);
  renderbufferStorage(kRenderbuffer, GL_RGBA8, width, height);
  framebufferRenderbuffer(kFramebuffer, kColourAttachment, kRenderbuffer, renderbuffers[0]);
  bindRenderbuffer(kRenderbuffer, renderbuffers[1]);
  renderbufferStorage(kRenderbuffer, kDepthComponent24, width, height);
  framebufferRenderbuffer(kFramebuffer, kDepthAttachment, kRenderbuffer, renderbuffers[1]);
  // An incomplete framebuffer means the driver did not accept these sizes or formats.
  if (checkStatus(kFramebuffer) != kComplete) {
    Fail(ERROR_NOT_SUPPORTED, "The offscreen OpenGL framebuffer could not be made.");
    return false;
  }
  // Drawing and reading go to the colour attachment rather than the window's buffers.
  glDrawBuffer(kColourAttachment);
  glReadBuffer(kColourAttachment);
  return true;
}

// Holds the most recent failure in this file; a later success does not reset it.
unsigned LastErrorCode() { return g_lastError; }
std::string LastErrorText() { return g_lastErrorText; }

}  // namespace platform
