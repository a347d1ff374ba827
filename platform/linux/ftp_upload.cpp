/*
 * Uploads one local file by running the system ftp client with a command script written into the
 * file's folder. The script logs in, changes to the remote folder, switches to binary mode and
 * puts the file by its bare name. The client is started with that folder.
 */
#include "platform/ftp_upload.h"

#include <cstdio>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/system_info.h"

namespace platform {
namespace {

constexpr int kUploadWaitMs = 120000;

}  // namespace

bool StartFtpUpload(const FtpUpload& upload, std::string* why) {
  why->clear();
  // "/home/u/dump.bin" gives folder "/home/u" and name "dump.bin". A file in the root, or a name
  // without a slash, gives folder "/".
  const std::size_t slash = upload.localPath.rfind('/');
  const std::string folder = slash == std::string::npos || slash == 0 ? "/" : upload.localPath.substr(0, slash);
  const std::string fileName = slash == std::string::npos ? upload.localPath : upload.localPath.substr(slash + 1);
  // The client asks for a password after the user name: the line after the
  // user answers it, so that "cd" reaches the server as a command.
  const std::string commandsPath = folder + "/ftp_commands.txt";
  const std::string commands = upload.user + "\n" + upload.password + "\ncd " + upload.remoteFolder + "\nbin\nput " +
                               fileName + "\nbye\n";
  if (!WritePrivateFile(commandsPath, commands)) {
    *why = "cannot write " + commandsPath;
    return false;
  }

  const std::string client = FindProgramInPath("ftp");
  if (client.empty()) {
    *why = "there is no FTP client (ftp) to send it with";
    return false;
  }
  std::vector<std::string> argv = {client, upload.host};
  // The port is passed as a separate argument after the host, and only when one is given.
  if (!upload.port.empty()) argv.push_back(upload.port);
  const int pid = SpawnProcessWith(argv, folder, commandsPath);
  if (pid <= 0) {
    *why = "the FTP client could not be started";
    return false;
  }
  int exitCode = 0;
  // Waits up to two minutes and then ends the client. Returns true in either case and ignores the
  // exit code, so only a failure to start is reported.
  if (!WaitForProcess(pid, kUploadWaitMs, &exitCode)) EndProcess(pid);
  return true;
}

}  // namespace platform
