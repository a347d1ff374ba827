/*
 * Gives GL tests an off-screen OpenGL context. OpenKeptDisplay connects to X while keeping one
 * extra connection open for the life of the process. ChooseConfig picks a pbuffer framebuffer
 * configuration, and the constructor tries double-buffered first, then creates the pbuffer and
 * context and makes them current. ready_ is set only when every step succeeded; otherwise problem_
 * says which one failed. Fill, Finish and ReadTextureRgb act on whatever context is current on the
 * calling thread.
 */
#include "tests/support/gl_test_context.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <chrono>
#include <thread>

namespace {

// An X server started without -noreset resets whenever its last client leaves,
// and a connection made while it does can fail or lose its GLX drawables. One
// connection held for the rest of the process keeps the server from resetting
// under the tests; until it stands, connecting is retried.
Display* OpenKeptDisplay() {
  // Static, so it is opened once per process and never closed; each later call only opens a fresh
  // connection for its caller.
  static Display* kept = nullptr;
  if (kept != nullptr) return XOpenDisplay(nullptr);
  // XDisplayName(nullptr) gives DISPLAY's value; when it is empty there is nothing to retry
  // against, so the caller gets null at once.
  if (XDisplayName(nullptr)[0] == '\0') return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Retries every 50 ms for up to 20 seconds.
  while (kept == nullptr && std::chrono::steady_clock::now() < deadline) {
    kept = XOpenDisplay(nullptr);
    if (kept == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (kept == nullptr) return nullptr;
  // The round trip makes sure the kept connection is fully established before the caller's own
  // connection is opened.
  XSync(kept, False);
  return XOpenDisplay(nullptr);
}

// glXChooseFBConfig returns matches best first, so the first is taken; the result is null when
// there are none. GLX_DEPTH_SIZE is a minimum, so depthBits 0 accepts any depth buffer.
GLXFBConfig ChooseConfig(Display* display, bool doubleBuffered, int depthBits) {
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT,
                            GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, depthBits,
                            GLX_DOUBLEBUFFER, doubleBuffered ? True : False,
                            None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
  if (configs == nullptr) return nullptr;
  GLXFBConfig chosen = count > 0 ? configs[0] : nullptr;
  // Only the list is freed; the chosen element stays usable.
  XFree(configs);
  return chosen;
}

}  // namespace

GlTestContext::GlTestContext(int width, int height, int depthBits) : width_(width), height_(height) {
  display_ = OpenKeptDisplay();
  if (display_ == nullptr) {
    problem_ = "no X display (DISPLAY is not set or the server does not answer)";
    return;
  }
  GLXFBConfig config = ChooseConfig(display_, true, depthBits);
  // Falls back to single buffering when no double-buffered configuration matches.
  if (config == nullptr) config = ChooseConfig(display_, false, depthBits);
  if (config == nullptr) {
    problem_ = "the display offers no GLX pbuffer configuration";
    return;
  }
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
  GLXPbuffer pbuffer = glXCreatePbuffer(display_, config, pbufferAttributes);
  GLXContext context = glXCreateNewContext(display_, config, GLX_RGBA_TYPE, nullptr, True);
  // Both handles are stored before the check, so the destructor releases whichever one was created
  // even when the other failed.
  pbuffer_ = pbuffer;
  context_ = context;
  if (pbuffer == 0 || context == nullptr || !glXMakeContextCurrent(display_, pbuffer, pbuffer, context)) {
    problem_ = "could not create and make current a GLX pbuffer context";
    return;
  }
  glViewport(0, 0, width, height);
  ready_ = true;
}

// A null display_ means nothing was created. Otherwise the context is released from being current
// before it and the pbuffer are destroyed, and only this object's own connection is closed.
GlTestContext::~GlTestContext() {
  if (display_ == nullptr) return;
  glXMakeContextCurrent(display_, None, None, nullptr);
  if (context_ != nullptr) glXDestroyContext(display_, static_cast<GLXContext>(context_));
  if (pbuffer_ != 0) glXDestroyPbuffer(display_, pbuffer_);
  XCloseDisplay(display_);
}

// The scissor limits glClear to the rectangle and is turned off again afterwards; the clear colour
// stays changed. Each byte is scaled to 0..1, so 128 becomes about 0.502.
void GlTestContext::Fill(int x, int y, int width, int height, unsigned char red, unsigned char green,
                         unsigned char blue) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glClearColor(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void GlTestContext::Finish() { glFinish(); }

// The size comes from level 0, and a zero width or height returns the empty vector before anything
// is read. The texture is left bound.
std::vector<unsigned char> ReadTextureRgb(unsigned int texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  if (rgb.empty()) return rgb;
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  // With the default alignment of 4, rows would be padded: width 5 gives 15 bytes per row padded
  // to 16, which would overrun a vector sized at width × height × 3. The previous alignment is
  // restored afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  return rgb;
}
