#include "platform/audio_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(dlsym(handle, name));
  return *fn != nullptr;
}

}  // namespace

AudioLibrary::~AudioLibrary() { Free(); }

bool AudioLibrary::Load(const std::string& path) {
  Free();
  // Never unmapped: the libraries below the plug-in (SDL and what it loads)
  // keep memory, and may keep handlers, in their globals after their own
  // shutdown; unloading them would leave that memory with no owner.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle_ == nullptr) return false;
  Functions& f = calls_;
  const bool complete = Resolve(handle_, SKYLOOM_AUDIO_INIT_NAME, &f.init) &&
                        Resolve(handle_, SKYLOOM_AUDIO_FREE_NAME, &f.free) &&
                        Resolve(handle_, SKYLOOM_AUDIO_START_NAME, &f.start) &&
                        Resolve(handle_, SKYLOOM_AUDIO_PAUSE_NAME, &f.pause) &&
                        Resolve(handle_, SKYLOOM_AUDIO_GETCPU_NAME, &f.getCpu) &&
                        Resolve(handle_, SKYLOOM_AUDIO_GETVERSION_NAME, &f.getVersion) &&
                        Resolve(handle_, SKYLOOM_AUDIO_STREAMCREATEFILE_NAME, &f.streamCreateFile) &&
                        Resolve(handle_, SKYLOOM_AUDIO_CHANNELPLAY_NAME, &f.channelPlay) &&
                        Resolve(handle_, SKYLOOM_AUDIO_ERRORGETCODE_NAME, &f.errorGetCode);
  if (!complete) Free();
  return complete;
}

void AudioLibrary::Free() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  calls_ = Functions();
}

}  // namespace platform
