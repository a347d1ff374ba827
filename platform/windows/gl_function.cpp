#include "platform/gl_function.h"

#include <windows.h>

namespace platform {

GlFunctionAddress GlFunction(const char* name) {
  // Some drivers answer an unknown name with a small number instead of null.
  const PROC address = wglGetProcAddress(name);
  const auto value = reinterpret_cast<INT_PTR>(address);
  if (value >= -1 && value <= 3) return nullptr;
  return reinterpret_cast<GlFunctionAddress>(address);
}

}  // namespace platform
