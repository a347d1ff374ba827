#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The companion resource library next to the program, holding resources by
// (type, number). On Linux a shared object that exports one lookup function; on
// Windows a DLL of resources only, loaded as an image resource (none of its code
// runs) and searched with the system's resource functions: "DIALOG" is the
// system's dialog-template type, other types are custom type names ("JPG").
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
  // Why the last Load failed: the path and the system's reason.
  const std::string& LastError() const { return error_; }

 private:
  void* handle_ = nullptr;  // the dlopen handle or the module handle
  int (*lookup_)(const char*, int, const unsigned char**, std::size_t*) = nullptr;  // Linux only
  std::string error_;
};

// The library's path for a program path: the file name's extension replaced by
// ".so", or ".so" appended when the file name has none. On Windows the whole
// path is first put in upper case and the extension is ".DLL" (Skyloom.exe ->
// SKYLOOM.DLL); both '/' and '\\' separate folders there. A dot in a folder name
// is not an extension.
std::string ResourceLibraryPathFor(const std::string& programPath);

// Name of the function every Linux resource library exports.
inline constexpr const char* kResourceLookupSymbol = "SkyloomFindResource";

}  // namespace platform
