#pragma once
#include <string>

namespace platform {

struct FtpUpload {
  std::string host;  // a name or address
  std::string port;  // empty: the standard port
  std::string user, password;
  std::string remoteFolder;  // the server's folder to put the file into
  std::string localPath;     // the file to send; it keeps its name
};

// Sends a file by FTP in binary mode; false, with the reason in `why`, when it
// could not. Linux: with the system's command-line FTP client (ftp), started
// directly (never through a shell) with a command file, ftp_commands.txt
// beside the file, as its input; true when the client started: the transfer
// itself is the client's and is waited for at most two minutes, so that no
// client outlives the caller. Windows: with WinINet, in passive mode; true
// once the server has taken the whole file.
bool StartFtpUpload(const FtpUpload& upload, std::string* why);

}  // namespace platform
