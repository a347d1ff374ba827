/*
 * Starts an anonymous vsftpd on the loopback address for a test and reports, through problem_, why
 * it could not. Start first checks for root, the vsftpd binary and an "ftp" user, then picks one
 * control port and one passive port. It lays out the folder tree, writes a config file naming
 * those ports and folders, and launches vsftpd through a RunningProgram. It returns once the
 * control port accepts a connection or the process has ended. Address reads port_, which Start
 * sets, so it only names the server after a successful Start.
 */
#include "tests/support/ftp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// A port nobody listens on now.
int FreePort() {
  // Binding with sin_port left at zero by the memset lets the kernel choose a free port, which
  // getsockname then reads back. When bind or getsockname fails, 0 is returned.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

// A plain TCP connect to the loopback port; true once something accepts, and the connection is
// closed at once.
bool Answers(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

}  // namespace

FtpServer::FtpServer() = default;
FtpServer::~FtpServer() = default;

std::string FtpServer::Address() const { return "127.0.0.1:" + std::to_string(port_); }

bool FtpServer::Start() {
  if (geteuid() != 0) {
    problem_ = "the FTP server needs root";
    return false;
  }
  if (access("/usr/sbin/vsftpd", X_OK) != 0) {
    problem_ = "vsftpd is not installed";
    return false;
  }
  const passwd* ftp = getpwnam("ftp");
  if (ftp == nullptr) {
    problem_ = "there is no ftp user";
    return false;
  }
  // The passive port is used as both minimum and maximum below, so every data connection uses that
  // single port.
  port_ = FreePort();
  const int passive = FreePort();
  // mkdir's mode is reduced by the umask, so chmod sets exactly 0555, leaving the anonymous root
  // read-only.
  mkdir((folder_ / "root").c_str(), 0555);
  chmod((folder_ / "root").c_str(), 0555);
  mkdir(Incoming().c_str(), 0755);
  // Incoming belongs to the ftp user so that uploads made as that user can be written there.
  if (chown(Incoming().c_str(), ftp->pw_uid, ftp->pw_gid) != 0) {
    problem_ = "incoming cannot be given to the ftp user";
    return false;
  }
  mkdir((folder_ / "empty").c_str(), 0755);
  // mkdtemp creates the folder as 0700; opening it to 0755 lets the ftp user reach root and
  // incoming beneath it.
  chmod(folder_.Path().c_str(), 0755);
  const std::string config = folder_ / "vsftpd.conf";
  // background=NO keeps vsftpd in the foreground, so the pid RunningProgram holds is the server's
  // own.
  WriteWholeFile(config, "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port_) +
                             "\nbackground=NO\nanonymous_enable=YES\nlocal_enable=NO\nwrite_enable=YES\n"
                             "anon_upload_enable=YES\nanon_mkdir_write_enable=NO\nno_anon_password=NO\n"
                             "anon_root=" + folder_ / "root" + "\nsecure_chroot_dir=" + folder_ / "empty" +
                             "\npasv_enable=YES\npasv_address=127.0.0.1\npasv_min_port=" + std::to_string(passive) +
                             "\npasv_max_port=" + std::to_string(passive) +
                             "\nseccomp_sandbox=NO\nxferlog_enable=NO\nvsftpd_log_file=" + folder_ / "log" +
                             "\ncheck_shell=NO\nanon_umask=022\n");
  server_ = std::make_unique<RunningProgram>(std::vector<std::string>{"/usr/sbin/vsftpd", config});
  // The wait ends on either an answering port or an exit, and the second Running check tells them
  // apart. For example, if vsftpd exits at once on a bad config, the wait succeeds through
  // !Running(), Running() is still false, and Err() supplies its stderr.
  if (!WaitUntil([&] { return Answers(port_) || !server_->Running(); }, 30) || !server_->Running()) {
    problem_ = "vsftpd did not start: " + server_->Err();
    return false;
  }
  return true;
}
