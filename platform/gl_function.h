#pragma once

namespace platform {

using GlFunctionAddress = void (*)();

// The address of an OpenGL function newer than OpenGL 1.1, looked up by name
// in the driver of the context current on the calling thread; null when the
// driver offers none by that name.
GlFunctionAddress GlFunction(const char* name);

// The same, stored into `function` as its own pointer type; false when the
// driver offers none by that name.
template <typename Function>
bool LookUpGlFunction(Function* function, const char* name) {
  *function = reinterpret_cast<Function>(GlFunction(name));
  return *function != nullptr;
}

}  // namespace platform
