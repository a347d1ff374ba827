/*
 * Compares the number that the GL version string begins with; a null string gives false.
 */
#include "app/render/gl_version.h"

#include <GL/gl.h>

#include "common/c_number.h"

bool GlVersionAtLeast(double version) {
  const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return text != nullptr && StrtodC(text, nullptr) >= version;
}
