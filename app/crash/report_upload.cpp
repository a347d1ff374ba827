#include "app/crash/report_upload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/product_info.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/system_info.h"

namespace {

constexpr int kUploadWaitMs = 120000;

}  // namespace

// The client asks for a password after the user name: the line after
// "anonymous" answers it, so that "cd incoming" reaches the server as a command.
std::string ReportUploadCommands(const std::string& fileName) {
  return "anonymous\n" + std::string(kProductInfo.shortCode) + "@" + kProductInfo.webDomain + "\ncd incoming\nbin\nput " +
         fileName + "\nbye\n";
}

bool StartReportUpload(const std::string& folder, const std::string& fileName) {
  const std::string commandsPath = folder + "/ftp_commands.txt";
  if (!platform::WritePrivateFile(commandsPath, ReportUploadCommands(fileName))) return false;

  const std::string client = platform::FindProgramInPath("ftp");
  if (client.empty()) {
    std::fprintf(stderr, "%s: no FTP client (ftp) to send the error report with\n", platform::ProgramName());
    return false;
  }
  std::vector<std::string> argv = {client};
  const char* override = std::getenv("SKYLOOM_REPORT_HOST");
  std::string host = override != nullptr && override[0] != '\0' ? override : kProductInfo.ftpHost;
  const std::size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(':') == colon) {
    argv.push_back(host.substr(0, colon));
    argv.push_back(host.substr(colon + 1));
  } else {
    argv.push_back(host);
  }
  const int pid = platform::SpawnProcessWith(argv, folder, commandsPath);
  if (pid <= 0) return false;
  int exitCode = 0;
  if (!platform::WaitForProcess(pid, kUploadWaitMs, &exitCode)) platform::EndProcess(pid);
  return true;
}
