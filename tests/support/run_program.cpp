/*
 * Runs programs for the tests in two ways. RunProgram spawns a program, drains its stdout and
 * stderr through pipes until both close, and then reaps it. RunningProgram spawns a program with
 * its output sent to files in its own TempFolder. It is checked through Running and WaitForExit
 * and killed by the destructor if still alive. Both build the child's environment with
 * MergedEnvironment. WaitUntil, BinPath, TempFolder and the whole-file helpers support them.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

// First keeps this process's entries whose names are not overridden, then adds each override that
// has a value. With env {"HOME":"/x","DISPLAY":""}, both current entries are dropped, "HOME=/x" is
// added, and DISPLAY ends up unset.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& env) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (env.count(name) == 0) out.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) out.push_back(name + "=" + value);
  }
  return out;
}

// The pointers point into strings and end with the null execve-style calls expect, so strings must
// stay unchanged while they are used.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  int outPipe[2], errPipe[2];
  // With close-on-exec, the child keeps only the copies made on 1 and 2, so each pipe reaches end
  // of file when the child ends.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // stdin from /dev/null keeps the program from reading the test's own input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> args = argv;
  std::vector<std::string> envStrings = MergedEnvironment(env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(envStrings);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a full or relative path.
  int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must close, or the reads below would never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  ProgramResult result;
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    result.err = std::string("spawn failed: ") + std::strerror(rc);
    return result;
  }
  // Both pipes are drained in one loop, so a child filling one pipe cannot stall while the other
  // is waited on. poll skips descriptors set to -1, and a failed poll is simply retried.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // exitCode stays -1 when the child did not exit normally.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

// outputs_ is created before this body runs, so the output files can be opened in the child. If
// spawning fails, pid_ stays 0, and Running, WaitForExit and the destructor then do nothing.
RunningProgram::RunningProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (outputs_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (outputs_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = argv;
  std::vector<std::string> envStrings = MergedEnvironment(env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(envStrings);
  pid_t pid = 0;
  if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

RunningProgram::~RunningProgram() {
  // Only an unreaped child is killed and waited for.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool RunningProgram::Running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  // Any answer other than pid_, whether 0 for still running or -1, counts as running. Once reaped,
  // the exit code is cached and every later call answers false.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  reaped_ = true;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

bool RunningProgram::WaitForExit(double seconds, int* exitCode) {
  if (pid_ <= 0) return false;
  // Running does the reaping, so exitCode_ is set by the time ended is true.
  bool ended = WaitUntil([this] { return !Running(); }, seconds);
  if (ended && exitCode != nullptr) *exitCode = exitCode_;
  return ended;
}

std::string RunningProgram::Out() const { return ReadWholeFile(outputs_ / "out"); }
std::string RunningProgram::Err() const { return ReadWholeFile(outputs_ / "err"); }

// The condition is checked before the deadline, so a limit of 0 still checks once.
bool WaitUntil(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string BinPath(const std::string& name) {
  const char* bin = std::getenv("SKYLOOM_BIN");
  // Falls back to the current folder when SKYLOOM_BIN is unset.
  return std::string(bin ? bin : ".") + "/" + name;
}

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the XXXXXX in path_'s own
  // buffer.
  path_ = std::string(base && *base ? base : "/tmp") + "/skyloom-test-XXXXXX";
  if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("mkdtemp");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::string& path) {
  // A file that cannot be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  // Any earlier content is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}
