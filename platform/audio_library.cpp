/*
 * Resolves the plug-in's nine entry points by name through a caller-given lookup function, filling
 * a Functions record.
 */
#include "platform/audio_library.h"

namespace platform {
namespace {

// Casts the looked-up address to the entry's function-pointer type and answers whether the lookup
// found one.
template <typename Fn>
bool Resolve(void* handle, void* (*lookup)(void*, const char*), const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(lookup(handle, name));
  return *fn != nullptr;
}

}  // namespace

bool AudioLibrary::ResolveCalls(void* handle, Lookup lookup, Functions* calls) {
  Functions& f = *calls;
  // The && chain stops at the first missing name, so the entries after it keep their earlier
  // values (null in a fresh Functions) and the answer is false.
  return Resolve(handle, lookup, SKYLOOM_AUDIO_INIT_NAME, &f.init) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_FREE_NAME, &f.free) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_START_NAME, &f.start) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_PAUSE_NAME, &f.pause) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_GETCPU_NAME, &f.getCpu) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_GETVERSION_NAME, &f.getVersion) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_STREAMCREATEFILE_NAME, &f.streamCreateFile) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_CHANNELPLAY_NAME, &f.channelPlay) &&
         Resolve(handle, lookup, SKYLOOM_AUDIO_ERRORGETCODE_NAME, &f.errorGetCode);
}

}  // namespace platform
