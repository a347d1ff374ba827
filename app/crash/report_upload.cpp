/*
 * Fills a platform::FtpUpload for one error report and starts it, with the host taken from
 * SKYLOOM_REPORT_HOST when that is set and not empty.
 */
#include "app/crash/report_upload.h"

#include <cstdlib>

#include "common/product_info.h"
#include "platform/ftp_upload.h"

bool StartReportUpload(const std::string& reportPath, std::string* why) {
  platform::FtpUpload upload;
  const char* override = std::getenv("SKYLOOM_REPORT_HOST");
  upload.host = override != nullptr && override[0] != '\0' ? override : kProductInfo.ftpHost;
  // One colon separates a port; more make an IPv6 address without one.
  const std::size_t colon = upload.host.rfind(':');
  // "reports:2121" becomes host "reports" and port "2121"; "::1" has more than one colon and stays
  // whole, leaving the port unset.
  if (colon != std::string::npos && upload.host.find(':') == colon) {
    upload.port = upload.host.substr(colon + 1);
    upload.host.resize(colon);
  }
  upload.user = "anonymous";
  // The anonymous password is the short code, "@" and the web domain.
  upload.password = std::string(kProductInfo.shortCode) + "@" + kProductInfo.webDomain;
  upload.remoteFolder = "incoming";
  upload.localPath = reportPath;
  return platform::StartFtpUpload(upload, why);
}
