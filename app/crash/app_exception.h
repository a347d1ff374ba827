#pragma once
#include <cstdint>

// The program's own failure codes.
enum AppException : std::uint32_t {
  OutOfMemory = 0,             // argument: the requested size in bytes
  OpenGlError = 1,             // argument: the OpenGL error code
  NoHardwareAcceleration = 2,  // no arguments
  PoorPerformance = 3,         // no arguments
};

// Raises one of the program's failures. Every failure of the program's own
// making goes through here; the process ends with exit code 1 after the failure
// has been reported. Should it ever return, the caller carries on as if the
// failed operation had answered nothing.
void RaiseAppException(AppException code, int argumentCount, const std::int64_t* arguments);

// Work that must be undone however the process ends (the display's power
// saving): run by RaiseAppException before the process ends, when the failure
// is raised on the thread that set it. Null removes it.
void SetFailureCleanup(void (*cleanup)());
