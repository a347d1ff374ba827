#pragma once
#include <string>

// Sends an error report to the maker by anonymous FTP into its incoming folder
// (platform/ftp_upload.h). The host is the product's, or SKYLOOM_REPORT_HOST
// ("host" or "host:port") when set. True when the upload started; false, with
// the reason in `why`, when it could not.
bool StartReportUpload(const std::string& reportPath, std::string* why);
