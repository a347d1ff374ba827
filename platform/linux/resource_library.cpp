/*
 * Loads a shared library with dlopen and finds one exported lookup function in it by
 * kResourceLookupSymbol, which Find then calls to fetch a resource's bytes by type and id. Find
 * answers false until a Load succeeds; each Load or failure first goes through Free, so at most
 * one library is held.
 */
#include "platform/resource_library.h"

#include <dlfcn.h>

namespace platform {

ResourceLibrary::~ResourceLibrary() { Free(); }

bool ResourceLibrary::Load(const std::string& path) {
  Free();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = why ? why : "unknown error";
    return false;
  }
  // A library without the symbol is closed again, leaving lookup_ null.
  lookup_ = reinterpret_cast<decltype(lookup_)>(dlsym(handle_, kResourceLookupSymbol));
  if (lookup_ == nullptr) {
    error_ = path + " is not a resource library";
    Free();
    return false;
  }
  error_.clear();
  return true;
}

bool ResourceLibrary::Find(const char* type, int id, const unsigned char** data, std::size_t* size) const {
  return lookup_ != nullptr && lookup_(type, id, data, size) != 0;
}

void ResourceLibrary::Free() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  lookup_ = nullptr;
}

std::string ResourceLibraryPathFor(const std::string& programPath) {
  size_t slash = programPath.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // "/opt/a.b/saver" has its dot before the name, so it becomes "/opt/a.b/saver.so";
  // "/opt/saver.scr" becomes "/opt/saver.so".
  size_t dot = programPath.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot <= nameStart) return programPath + ".so";
  return programPath.substr(0, dot) + ".so";
}

}  // namespace platform
