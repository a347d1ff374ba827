// Preloaded into a program under measurement: records the moment of every frame
// it shows (glXSwapBuffers, and eglSwapBuffers for programs that present through
// EGL), of every copy of a whole frame into a texture (a new scene's
// crossfade) and of every run of LLVM's passes by the software renderer
// (llvmpipe runs them over each program it compiles to machine code, and skips
// them for one it finds in its disk cache), as CLOCK_MONOTONIC
// nanoseconds, 8 bytes each, to the files named by SKYLOOM_SWAP_CLOCK,
// SKYLOOM_SWAP_CLOCK_COPIES and SKYLOOM_SWAP_CLOCK_COMPILES; the name of each
// compiled program (llvmpipe names its LLVM modules after what they hold) goes
// as a line to the file named by SKYLOOM_SWAP_CLOCK_COMPILE_NAMES.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int Open(const char* variable) {
  const char* path = std::getenv(variable);
  return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
}

void Record(int fd) {
  if (fd < 0) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  ssize_t ignored = write(fd, &ns, sizeof ns);
  (void)ignored;
}

int Frames() {
  static const int fd = Open("SKYLOOM_SWAP_CLOCK");
  return fd;
}

int Copies() {
  static const int fd = Open("SKYLOOM_SWAP_CLOCK_COPIES");
  return fd;
}

int Compiles() {
  static const int fd = Open("SKYLOOM_SWAP_CLOCK_COMPILES");
  return fd;
}

template <typename F>
F Next(const char* name) {
  // LLVM's C interface is versioned in Debian's libLLVM; the unversioned
  // lookup finds it elsewhere.
  void* found = dlvsym(RTLD_NEXT, name, "LLVM_15");
  return reinterpret_cast<F>(found != nullptr ? found : dlsym(RTLD_NEXT, name));
}

void RecordCompile(void* module) {
  Record(Compiles());
  static const int names = Open("SKYLOOM_SWAP_CLOCK_COMPILE_NAMES");
  static auto identifier = Next<const char* (*)(void*, std::size_t*)>("LLVMGetModuleIdentifier");
  if (names < 0 || identifier == nullptr) return;
  std::size_t length = 0;
  const char* name = identifier(module, &length);
  if (name == nullptr) return;
  ssize_t ignored = write(names, name, length);
  ignored = write(names, "\n", 1);
  (void)ignored;
}

}  // namespace

extern "C" {

int LLVMRunPassManager(void* passes, void* module) {
  static auto next = Next<int (*)(void*, void*)>("LLVMRunPassManager");
  RecordCompile(module);
  return next(passes, module);
}

void* LLVMRunPasses(void* module, const char* passes, void* machine, void* options) {
  static auto next = Next<void* (*)(void*, const char*, void*, void*)>("LLVMRunPasses");
  RecordCompile(module);
  return next(module, passes, machine, options);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static auto next = reinterpret_cast<void (*)(Display*, GLXDrawable)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  next(display, drawable);
  Record(Frames());
}

unsigned eglSwapBuffers(void* display, void* surface) {
  static auto next = reinterpret_cast<unsigned (*)(void*, void*)>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
  const unsigned result = next(display, surface);
  Record(Frames());
  return result;
}

void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                         GLsizei height) {
  static auto next =
      reinterpret_cast<void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei)>(dlsym(RTLD_NEXT, "glCopyTexSubImage2D"));
  next(target, level, xoffset, yoffset, x, y, width, height);
  if (width * height > 1) Record(Copies());
}

}  // extern "C"
