#include "app/render/gl_version.h"

#include <GL/gl.h>

#include <cstdlib>

bool GlVersionAtLeast(double version) {
  const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return text != nullptr && std::atof(text) >= version;
}
