#include "audio/linux/alsa_messages.h"

#include <dlfcn.h>

namespace {

// The library's handler type; its header is not needed for one call.
typedef void (*ErrorHandler)(const char* file, int line, const char* function, int error, const char* format, ...);
typedef int (*SetErrorHandler)(ErrorHandler handler);

void Quiet(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler HandlerSetter(void* library) {
  return reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
}

}  // namespace

void AlsaMessages::Silence() {
  if (library_ != nullptr) return;
  library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (library_ == nullptr) return;
  if (SetErrorHandler set = HandlerSetter(library_)) set(Quiet);
}

void AlsaMessages::Restore() {
  if (library_ == nullptr) return;
  // A null handler is the library's own.
  if (SetErrorHandler set = HandlerSetter(library_)) set(nullptr);
  dlclose(library_);
  library_ = nullptr;
}
