/*
 * Looks up an OpenGL function's address by name through GLX.
 */
#include "platform/gl_function.h"

#include <GL/glx.h>

namespace platform {

GlFunctionAddress GlFunction(const char* name) {
  return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

}  // namespace platform
