#include "platform/program_relay.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "platform/process.h"

// A relay elsewhere does its work inside the creation of an invisible window
// and waits in that window's message loop, so as to pass for a windowed
// program. Here it needs no window: it starts the program and, while waiting,
// sits in sigwaitinfo.

namespace platform {
namespace {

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

bool RelayProgram(const std::string&, const std::vector<std::string>& command, bool wait) {
  sigset_t watched;
  sigemptyset(&watched);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&watched, sig);
  sigprocmask(SIG_BLOCK, &watched, nullptr);
  // A waited-for program ends with us even when we are killed outright; any
  // other runs on by itself after we have ended.
  const int pid = wait ? SpawnProcess(command) : StartDetachedProcess(command);
  if (pid == 0) return false;
  if (wait) WaitPassingSignals(pid, watched);
  return true;
}

}  // namespace platform
