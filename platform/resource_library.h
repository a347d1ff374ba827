#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The companion resource library: a shared object next to the program that
// exports one lookup of resources by (type, number).
class ResourceLibrary {
 public:
  ResourceLibrary() = default;
  ~ResourceLibrary();
  ResourceLibrary(const ResourceLibrary&) = delete;
  ResourceLibrary& operator=(const ResourceLibrary&) = delete;

  bool Load(const std::string& path);
  bool IsLoaded() const { return handle_ != nullptr; }
  // The bytes of a resource, valid while the library stays loaded; false when the
  // library has no such resource.
  bool Find(const char* type, int id, const unsigned char** data, std::size_t* size) const;
  void Free();
  // Why the last Load failed.
  const std::string& LastError() const { return error_; }

 private:
  void* handle_ = nullptr;
  int (*lookup_)(const char*, int, const unsigned char**, std::size_t*) = nullptr;
  std::string error_;
};

// The library's path for a program path: the file name's extension replaced by
// ".so", or ".so" appended when the file name has none. A dot in a folder name is
// not an extension.
std::string ResourceLibraryPathFor(const std::string& programPath);

// Name of the function every resource library exports.
inline constexpr const char* kResourceLookupSymbol = "SkyloomFindResource";

}  // namespace platform
