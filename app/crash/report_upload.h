#pragma once
#include <string>

// Sends an error report to the maker by anonymous FTP with the system's
// command-line FTP client, started directly (never through a shell) with a
// command file beside the report as its input. The host is the product's, or
// SKYLOOM_REPORT_HOST ("host" or "host:port") when set. True when the client
// started; the upload itself is the client's and is waited for at most two
// minutes, so that no client outlives the report.
bool StartReportUpload(const std::string& folder, const std::string& fileName);

// The command file's text for a report file name.
std::string ReportUploadCommands(const std::string& fileName);
