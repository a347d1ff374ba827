/*
 * Runs an Xvfb of the test's own. It finds the binary on PATH and forks it with a pipe as
 * descriptor 3, and -displayfd 3 makes the server write the display number it took there. Start
 * reads up to the first newline, then sets DISPLAY and remembers its earlier value. Stop puts
 * DISPLAY back, sends SIGTERM and reaps the server. Stop clears pid_, so a later Stop or the
 * destructor does nothing.
 */
#include "tests/support/private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

// Generous: a loaded machine may take a while to bring a server up.
const std::chrono::seconds kStartLimit(30);

// Tries each colon-separated PATH entry in turn, or "/usr/bin:/bin" when PATH is unset. For
// "/a:/b", the first pass finds end 2 and tries "/a/Xvfb". The second finds no colon, takes end 5
// and tries "/b/Xvfb". start then becomes 6, which is past the size, and the loop ends.
bool FindXvfb(std::string* path) {
  const char* searchPath = std::getenv("PATH");
  std::string list = searchPath != nullptr ? searchPath : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string candidate = list.substr(start, end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) {
      *path = candidate;
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool PrivateXServer::Start(int depth, const std::vector<std::string>& extra) {
  std::string xvfb;
  if (!FindXvfb(&xvfb)) {
    problem_ = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of Xvfb except for the copy deliberately placed on
  // descriptor 3 in the child.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = "pipe failed";
    return false;
  }
  // Xvfb writes the display number it took to descriptor 3. It goes when we go,
  // even when a failing test takes the process down without destructors.
  std::vector<std::string> args = {xvfb, "-displayfd", "3", "-screen", "0", "1280x720x" + std::to_string(depth), "-nolisten", "tcp", "-noreset"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // The argument pointers are built before fork so the child does no allocation; they point into
  // args, which lives until execve.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The parent's pid is taken before fork so the child can tell whether it was orphaned before
  // prctl took effect.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent is already gone, the death signal would never come, so the child exits instead
    // of starting an unowned server.
    if (getppid() != parent) _exit(127);
    // dup2 onto the same descriptor changes nothing and would leave close-on-exec set, so that
    // flag is cleared directly.
    if (fds[1] == 3) {
      fcntl(3, F_SETFD, 0);
    } else {
      dup2(fds[1], 3);
    }
    // Standard streams go to /dev/null, and close_range leaves descriptor 3 as the only extra one
    // Xvfb inherits.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    close_range(4, ~0U, 0);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  // The parent's copy of the write end must close, or read would never see end of file after Xvfb
  // exits.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    problem_ = "Xvfb could not be started";
    return false;
  }
  pid_ = pid;

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  // Reads until a newline arrives, with 100 ms polls for up to 30 seconds; a read of zero or less
  // means the pipe closed or failed.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd fd = {fds[0], POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    problem_ = "Xvfb did not report its display";
    return false;
  }
  // Everything before the first newline becomes the display name, so "99\n" gives ":99".
  display_ = ":" + number.substr(0, number.find('\n'));
  const char* previous = std::getenv("DISPLAY");
  // An unset DISPLAY is stored as "", so Stop unsets it again; an empty DISPLAY is likewise
  // restored as unset.
  previousDisplay_ = previous != nullptr ? previous : "";
  setenv("DISPLAY", display_.c_str(), 1);
  return true;
}

PrivateXServer::~PrivateXServer() { Stop(); }

void PrivateXServer::Stop() {
  if (pid_ <= 0) return;
  if (previousDisplay_.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", previousDisplay_.c_str(), 1);
  }
  kill(pid_, SIGTERM);
  // The blocking wait reaps the server, so it is gone when Stop returns.
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}
