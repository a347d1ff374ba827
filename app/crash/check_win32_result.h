#pragma once
#include <cstdint>

// Checks the result of an essential window or context call. A result equal to
// the failure value (compared as 64 bits after sign-extending it) shows which
// call failed where and why, then ends the process with exit code 1; any other
// result is handed back.
std::int64_t CheckWin32Result(const char* sourceFile, int line, std::int64_t value, std::int32_t failureValue,
                              const char* callName);

// The message for a failed call.
const char* FailedCallMessage(const char* programPath, const char* sourceFile, int line, const char* callName,
                              unsigned errorCode, const char* errorText);
