#pragma once
#include <cstdint>
#include <string>

#include "app/crash/exception_name.h"

// The text of the failure report: what went wrong and what to do about it.

struct CrashMessageInput {
  bool haveRecord = true;        // false: nothing is known of the failure
  std::uint32_t code = 0;
  int parameterCount = 0;
  std::int64_t parameters[2] = {0, 0};
  bool newFaultAddress = false;  // the fault is not where the last uploaded report's was
  std::string glVendor, glRenderer, glVersion;
};

struct CrashMessage {
  std::string text;
  bool offerReport = false;  // a genuine fault not yet reported: a dump and the upload are offered
};

// The message up to its recommendations. Switching low detail on is one of
// them: when it is recommended, LowDetail is set (and SceneIntervalEnum 0
// becomes 1) as the text is made.
CrashMessage ComposeCrashMessage(const CrashMessageInput& input);

// What follows the recommendations once the error report is written.
std::string ReportWrittenText(const std::string& dumpPath);

// The note that the error report could not be sent (why, as the upload said),
// and where it stays.
std::string UploadFailedText(const std::string& why, const std::string& dumpPath);
