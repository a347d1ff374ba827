#pragma once
#include <memory>
#include <string>

#include "tests/support/run_program.h"

// A real anonymous FTP server (vsftpd) on 127.0.0.1 for the test's own use:
// its root is not writable, "incoming" inside it takes uploads. Started by
// Start(), stopped by the destructor. Runs only as root (vsftpd drops to its
// own users); otherwise Start() says why.
class FtpServer {
 public:
  FtpServer();
  ~FtpServer();
  bool Start();
  const std::string& Problem() const { return problem_; }
  // "127.0.0.1:<port>", as SKYLOOM_REPORT_HOST takes it.
  std::string Address() const;
  // Where uploads to "incoming" land.
  std::string Incoming() const { return folder_ / "root/incoming"; }

 private:
  TempFolder folder_;
  std::unique_ptr<RunningProgram> server_;
  int port_ = 0;
  std::string problem_;
};
