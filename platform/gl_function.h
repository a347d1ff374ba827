#pragma once

namespace platform {

using GlFunctionAddress = void (*)();

// The address of an OpenGL function newer than OpenGL 1.1, looked up by name
// in the driver of the context current on the calling thread; null when the
// driver offers none by that name.
GlFunctionAddress GlFunction(const char* name);

}  // namespace platform
