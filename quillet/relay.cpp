#include "quillet/relay.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/system_info.h"
#include "quillet/relay_arguments.h"

// A relay like this one elsewhere does its work inside the creation of an
// invisible window and waits in that window's message loop, so as to pass for
// a windowed program. Here it needs no window: it is an ordinary process that
// starts the program and, while waiting, sits in sigwaitinfo.

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Waits for the program, handing the three ending signals on to it. The
// signals are blocked from before the start, so none is lost or acted on by
// the relay itself in between.
void WaitPassingSignals(int pid, const sigset_t& watched) {
  for (;;) {
    siginfo_t info;
    const int sig = sigwaitinfo(&watched, &info);
    if (sig < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (sig == SIGCHLD) {
      int status = 0;
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid || (done < 0 && errno == ECHILD)) return;
      continue;
    }
    kill(pid, sig);
  }
}

}  // namespace

int RunRelay(int argc, char** argv) {
  const std::string self = platform::ProgramPath();
  std::string problem;
  const std::string program = RealProgramFor(self, &problem);
  if (program.empty()) {
    std::fprintf(stderr, "quillet: %s\n", problem.c_str());
    return 1;
  }
  if (SameFile(program, self)) {
    std::fprintf(stderr, "quillet: %s is this relay itself; it would only start itself again\n", program.c_str());
    return 1;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool wait = RelayWaits(arguments, std::getenv("XSCREENSAVER_WINDOW"));

  sigset_t watched;
  sigemptyset(&watched);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&watched, sig);
  sigprocmask(SIG_BLOCK, &watched, nullptr);

  std::vector<std::string> command = {program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // A waited-for program ends with us even when we are killed outright; any
  // other runs on by itself after we have ended.
  const int pid = wait ? platform::SpawnProcess(command) : platform::StartDetachedProcess(command);
  if (pid == 0) {
    std::fprintf(stderr, "quillet: could not start %s: %s\n", program.c_str(),
                 access(program.c_str(), X_OK) != 0 ? std::strerror(errno) : "it would not run");
    return 1;
  }
  if (wait) WaitPassingSignals(pid, watched);
  return 0;
}
