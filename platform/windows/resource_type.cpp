/*
 * Maps type names to Win32 resource types and fetches a module's resource bytes by type and id.
 */
#include "platform/windows/resource_type.h"

#include <cstring>

#include "platform/windows/wide_text.h"

namespace platform {

LPCWSTR Win32ResourceType(const char* type, std::wstring* storage) {
  // Any other name, "JPG" for one, becomes a string type held in *storage, so the returned pointer
  // lasts only while storage is unchanged.
  if (std::strcmp(type, "DIALOG") == 0) return RT_DIALOG;
  if (std::strcmp(type, "BITMAP") == 0) return RT_BITMAP;
  *storage = WideFromUtf8(type);
  return storage->c_str();
}

bool FindModuleResource(HMODULE module, const char* type, int id, const unsigned char** data, std::size_t* size) {
  std::wstring name;
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), Win32ResourceType(type, &name));
  if (info == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, info);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // The bytes are the module's own, not copied, and last only while it stays loaded.
  if (bytes == nullptr) return false;
  *data = static_cast<const unsigned char*>(bytes);
  *size = SizeofResource(module, info);
  return true;
}

}  // namespace platform
