/*
 * Ends the process with an error box when a checked call returns its failure value.
 * CheckWin32Result hands every other value straight back. On failure it gathers the program path
 * and the platform's last error code and text, formats them with FailedCallMessage, shows them and
 * exits with code 1.
 */
#include "app/crash/check_win32_result.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gl_context.h"
#include "platform/message_box.h"
#include "platform/system_info.h"

const char* FailedCallMessage(const char* programPath, const char* sourceFile, int line, const char* callName,
                              unsigned errorCode, const char* errorText) {
  // A static buffer: each call overwrites the text of the last one, and the path is cut at 2000
  // characters to leave room for the rest within 4096.
  static char text[4096];
  std::snprintf(text, sizeof text, "%.2000s\r\n\r\nIn file %s on line %d:\r\n\r\n%s failed with error %u: %s",
                programPath, sourceFile, line, callName, errorCode, errorText);
  return text;
}

std::int64_t CheckWin32Result(const char* sourceFile, int line, std::int64_t value, std::int32_t failureValue,
                              const char* callName) {
  // The 32-bit failure value is widened before comparing, so a failure value of -1 matches a
  // returned -1 in the 64-bit value.
  if (value != static_cast<std::int64_t>(failureValue)) return value;
  const std::string program = platform::ProgramPath();
  const std::string why = platform::LastErrorText();
  platform::ShowMessageBox("", FailedCallMessage(program.c_str(), sourceFile, line, callName, platform::LastErrorCode(),
                                                 why.c_str()),
                           platform::MessageIcon::kError);
  std::exit(1);
}
