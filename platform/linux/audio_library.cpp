#include "platform/audio_library.h"

#include <dlfcn.h>

namespace platform {

AudioLibrary::~AudioLibrary() { Free(); }

bool AudioLibrary::Load(const std::string& path) {
  Free();
  // Never unmapped: the libraries below the plug-in (SDL and what it loads)
  // keep memory, and may keep handlers, in their globals after their own
  // shutdown; unloading them would leave that memory with no owner.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle_ == nullptr) return false;
  const bool complete = ResolveCalls(handle_, dlsym, &calls_);
  if (!complete) Free();
  return complete;
}

void AudioLibrary::Free() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  calls_ = Functions();
}

}  // namespace platform
