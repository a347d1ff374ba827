// A preloaded library that holds a program to the rule of double buffering:
// after glXSwapBuffers the back buffer's contents are undefined until the next
// frame clears it (drivers that flip leave an old frame or garbage there, only
// some software renderers keep the last frame). It counts the copies taken out
// of the back buffer into a texture, those taken while it was undefined, and
// the swaps, and writes them to the file named by SKYLOOM_SWAP_WATCH after each
// copy and each swap: "copies N undefined M swaps K".
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool g_backUndefined = false;
long g_copies = 0;
long g_undefinedCopies = 0;
long g_swaps = 0;

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Report() {
  const char* path = std::getenv("SKYLOOM_SWAP_WATCH");
  if (path == nullptr) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "copies %ld undefined %ld swaps %ld\n", g_copies, g_undefinedCopies, g_swaps);
    std::fclose(f);
  }
}

}  // namespace

extern "C" {

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static auto next = Next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
  next(display, drawable);
  g_backUndefined = true;
  ++g_swaps;
  Report();
}

void glClear(GLbitfield mask) {
  static auto next = Next<void (*)(GLbitfield)>("glClear");
  next(mask);
  if (mask & GL_COLOR_BUFFER_BIT) g_backUndefined = false;
}

void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                         GLsizei height) {
  static auto next = Next<void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei)>("glCopyTexSubImage2D");
  GLint readBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  next(target, level, xoffset, yoffset, x, y, width, height);
  // A single pixel is the renderer's warm-up copy, not a picture.
  if (readBuffer != GL_BACK || width * height <= 1) return;
  ++g_copies;
  if (g_backUndefined) ++g_undefinedCopies;
  Report();
}

}  // extern "C"
