/*
 * Composes what the user is told when the saver fails. ComposeCrashMessage turns the exception
 * code and its parameters into one problem line, then appends numbered recommendations that the
 * code switches on or off. Only codes outside the four named cases can offer a report, and only
 * when the fault address is new. Recommending low detail also changes settings as the text is
 * made. ReportWrittenText and UploadFailedText give the texts added or shown once the report is
 * written or its upload fails.
 */
#include "app/crash/crash_message.h"

#include "app/crash/app_exception.h"
#include "app/settings/settings_catalogue.h"
#include "common/formatted_text.h"
#include "common/product_info.h"

namespace {

// The finished text is cut to this many bytes after every recommendation is added, so a long
// message can lose its last lines.
constexpr std::size_t kMessageLimit = 2000;

}  // namespace

CrashMessage ComposeCrashMessage(const CrashMessageInput& input) {
  const char* product = kProductInfo.productName;
  bool latestVersion = true;
  bool drivers = true;
  bool animationDisabled = false;
  // Low detail is recommended only when it is not already on and its setting is not kept on reset;
  // NoHardwareAcceleration turns the recommendation off again.
  bool lowDetail = LowDetail.Get() != 1 && !LowDetail.IsKeepOnReset();
  CrashMessage message;

  // Stays "unknown" without a record: the latest-version and driver recommendations still follow,
  // low detail when eligible, and offerReport stays false.
  std::string problem = "unknown";
  if (input.haveRecord) {
    switch (input.code) {
      case OutOfMemory:
        // The byte count appears only with exactly one parameter; any other count gives the bare
        // text.
        problem = input.parameterCount == 1
                      ? FormattedText("Out of Memory while attempting to allocate %d bytes", static_cast<int>(input.parameters[0]))
                      : "Out of Memory";
        drivers = false;
        break;
      case OpenGlError:
        problem = input.parameterCount == 1 ? FormattedText("OpenGL Error %d", static_cast<int>(input.parameters[0])) : "OpenGL Error";
        break;
      case NoHardwareAcceleration:
        problem = "No OpenGL hardware acceleration found";
        latestVersion = false;
        lowDetail = false;
        animationDisabled = true;
        break;
      case PoorPerformance:
        problem = FormattedText("Poor performance: %s is not running smoothly", product);
        break;
      // Every code but the four named ones lands here, and only this branch can set offerReport.
      default:
        problem = ExceptionName(input.code);
        message.offerReport = input.newFaultAddress;
        break;
    }
  }

  std::string& text = message.text;
  text = FormattedText("%s has encountered a problem and needs to close. We are sorry for the inconvenience.\r\n\r\nThe problem is: ",
                product);
  text += problem;
  text += "\r\n\r\nRecommendations:\r\n\r\n";
  // Recommendations are numbered in the order they are added; with no hardware acceleration the
  // version one is skipped, so drivers become 1 and the animation note 2.
  int number = 0;
  if (latestVersion) {
    text += FormattedText("%d. Please ensure that you have the latest version of %s installed.\r\nYou presently have version %s. "
                   "You can always download the latest version from www.%s.\r\n",
                   ++number, product, kProductInfo.versionText, kProductInfo.webDomain);
    text += "\r\n";
  }
  if (drivers) {
    text += FormattedText("%d. Please ensure that you have the most recent video drivers available for your video card.\r\n"
                   "To update your video drivers, please visit the website of your videocard manufacturer.\r\n\r\n"
                   "\tVendor: %s\r\n\tRenderer: %s\r\n\tOpenGL Version: %s\r\n",
                   ++number, input.glVendor.c_str(), input.glRenderer.c_str(), input.glVersion.c_str());
    text += "\r\n";
  }
  if (animationDisabled) {
    text += FormattedText("%d. Please note that scene animation has been disabled until OpenGL hardware acceleration is "
                   "available.\r\nYou may run %s again now.\r\n",
                   ++number, product);
    text += "\r\n";
  }
  if (lowDetail) {
    LowDetail.Set(1);
    if (SceneIntervalEnum.Get() == 0) SceneIntervalEnum.Set(1);
    text += FormattedText("%d. Please note that Low Detail mode has been enabled.\r\nPlease try running %s again now to see if "
                   "Low Detail mode helps.\r\n",
                   ++number, product);
    text += "\r\n";
  }
  // resize cuts by bytes and can split a line ending or a word.
  if (text.size() > kMessageLimit) text.resize(kMessageLimit);
  return message;
}

std::string ReportWrittenText(const std::string& dumpPath) {
  return FormattedText("\r\n********   ERROR REPORT SUCCESSFULLY GENERATED   ********\r\n\r\nWe have created a small error report "
                "that you can send to us.\r\nWe will treat this report as confidential and anonymous.\r\n\r\nThe error "
                "report is located at %s\r\n\r\nPlease select \"Yes\" and then allow your firewall to transmit the file "
                "to %s (using FTP).\r\n",
                dumpPath.c_str(), kProductInfo.webDomain) +
         "\r\n";
}

std::string UploadFailedText(const std::string& why, const std::string& dumpPath) {
  // The full stop is added here, so why should come without one.
  return "The error report could not be sent: " + why + ".\r\n\r\nIt stays at " + dumpPath + ".";
}
