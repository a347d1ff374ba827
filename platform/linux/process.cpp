#include "platform/process.h"
#include "platform/process_start.h"

#include <gio/gio.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Closing every inherited descriptor in the child in one step needs close_range.
#if !defined(__GLIBC__) || __GLIBC__ < 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ < 34)
#error "platform/process.cpp needs glibc 2.34 or later"
#endif

extern char** environ;

namespace platform {

namespace {

// How long a process gets to act on SIGTERM, and how long we wait for it to be
// reaped after SIGKILL. Both bound the time EndProcess can hold its caller.
const std::chrono::milliseconds kTermGrace(2000);
const std::chrono::milliseconds kKillGrace(2000);
const std::chrono::milliseconds kPollInterval(10);

// The file's content type as the desktop sees it, from its name and, when the
// name is not conclusive, its first bytes. Empty when the file cannot be read.
std::string ContentTypeOf(const std::string& file) {
  GFile* gfile = g_file_new_for_path(file.c_str());
  GFileInfo* info = g_file_query_info(gfile, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  std::string type;
  if (info != nullptr) {
    const char* text = g_file_info_get_attribute_string(info, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE);
    if (text != nullptr) type = text;
    g_object_unref(info);
  }
  g_object_unref(gfile);
  return type;
}

// Full path of the default application's executable for a content type.
std::string DefaultExecutableFor(const std::string& contentType) {
  GAppInfo* app = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
  if (app == nullptr) return std::string();
  std::string path;
  const char* executable = g_app_info_get_executable(app);
  if (executable != nullptr && executable[0] != '\0') {
    gchar* found = g_find_program_in_path(executable);
    if (found != nullptr) {
      path = found;
      g_free(found);
    }
  }
  g_object_unref(app);
  return path;
}

// In the child between fork and exec, so async-signal-safe calls only. A tied
// child leads a new process group and ends when the process that started it
// ends; a detached one leads a session of its own and runs on after us. Either
// starts with every signal unblocked and at its default action: an ignored or
// blocked SIGTERM would otherwise be inherited across exec, and such a child
// could never be asked to end politely. Answers false when the child must not
// go on (its parent is gone already).
bool PrepareChild(pid_t parent, int keepFd, bool tied) {
  if (tied) {
    setpgid(0, 0);
    // Whatever ends us (a crash, SIGKILL), the child hears of it; the orderly
    // shutdown ends it itself. The parent may have gone before this took effect.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return false;
  } else {
    setsid();
  }
  struct sigaction standard;
  std::memset(&standard, 0, sizeof standard);
  standard.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Descriptors of ours opened without O_CLOEXEC (by us or by a library) must
  // not leak into the child, where they would keep pipes, files and locks.
  if (keepFd > 3) close_range(3, static_cast<unsigned>(keepFd - 1), 0);
  close_range(static_cast<unsigned>(keepFd + 1), ~0U, 0);
  return true;
}

// In the child after PrepareChild: standard input from a file and another
// working folder, when given. False when either cannot be had.
bool RedirectChild(const char* input, const char* folder) {
  if (input != nullptr) {
    const int fd = open(input, O_RDONLY);
    if (fd < 0 || dup2(fd, 0) < 0) return false;
    if (fd != 0) close(fd);
  }
  return folder == nullptr || chdir(folder) == 0;
}

// Signals the process group led by pid, or the process alone when it has left
// that group.
void SignalGroup(int pid, int sig) {
  if (kill(-pid, sig) != 0) kill(pid, sig);
}

// The state, parent and process group of a process, from /proc/<pidText>/stat;
// false when it cannot be read.
bool ReadProcessStat(const char* pidText, char* state, int* parent, int* group) {
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/%s/stat", pidText);
  FILE* file = std::fopen(path, "re");
  if (file == nullptr) return false;
  char text[512];
  std::size_t length = std::fread(text, 1, sizeof(text) - 1, file);
  std::fclose(file);
  text[length] = '\0';
  // The command name in parentheses may hold spaces and ')', so fields are
  // counted from the last ')': state, parent pid, process group.
  const char* nameEnd = std::strrchr(text, ')');
  return nameEnd != nullptr && std::sscanf(nameEnd + 1, " %c %d %d", state, parent, group) == 3;
}

// True when /proc/<pidText>/stat shows a running process of group pgid.
bool IsLiveGroupMember(const char* pidText, int pgid) {
  char state = 0;
  int parent = 0;
  int group = 0;
  return ReadProcessStat(pidText, &state, &parent, &group) && group == pgid && state != 'Z' && state != 'X';
}

// True while a process of the group is still running. A member that has exited
// but waits as a zombie for its new parent to collect it has ended for us:
// kill(-pgid, 0) alone counts it as alive for as long as that parent (a
// container's init, say) leaves it uncollected.
bool GroupAlive(int pgid) {
  if (kill(-pgid, 0) != 0 && errno != EPERM) return false;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return true;
  bool alive = false;
  for (const dirent* entry = readdir(proc); entry != nullptr && !alive; entry = readdir(proc)) {
    if (std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) alive = IsLiveGroupMember(entry->d_name, pgid);
  }
  closedir(proc);
  return alive;
}

// True while pid is a child of ours that has not been reaped. Only then does the
// number surely still name the process we started: once reaped, the system may
// hand it to an unrelated process.
bool IsUnreapedChild(int pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// Reaps pid if it has ended. Someone else reaping it first (a SIGCHLD handler,
// SIGCHLD set to SIG_IGN) also counts as ended.
bool TryReap(int pid) {
  int result = waitpid(pid, nullptr, WNOHANG);
  return result == pid || (result < 0 && errno == ECHILD);
}

// Polls until the leader has been reaped and, when wholeGroup is set, the rest of
// its group has gone too. False when the time ran out first.
bool WaitForEnd(int pid, bool* reaped, bool wholeGroup, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (!*reaped) *reaped = TryReap(pid);
    if (*reaped && (!wholeGroup || !GroupAlive(pid))) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// A path is opened as a file URI; anything else with a scheme ("https:",
// "mailto:") is taken as an address. An existing file whose name merely looks
// like a scheme ("notes:1.txt") is still a file.
std::string UriFor(const std::string& text) {
  struct stat status;
  if (stat(text.c_str(), &status) != 0) {
    gchar* scheme = g_uri_parse_scheme(text.c_str());
    if (scheme != nullptr) {
      g_free(scheme);
      return text;
    }
  }
  GFile* file = g_file_new_for_path(text.c_str());
  gchar* uri = g_file_get_uri(file);
  std::string result = uri != nullptr ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return result;
}

// An asynchronous launch followed to its end. The launch's callback owns the
// state once the waiting side has given up on it.
struct LaunchWait {
  bool done = false;
  bool launched = false;
  bool abandoned = false;
};

void OnLaunchFinished(GObject*, GAsyncResult* result, gpointer data) {
  auto* wait = static_cast<LaunchWait*>(data);
  GError* error = nullptr;
  wait->launched = g_app_info_launch_default_for_uri_finish(result, &error) != FALSE;
  if (error != nullptr) g_error_free(error);
  wait->done = true;
  if (wait->abandoned) delete wait;
}

// Runs `context` until the launch is done or the deadline has passed.
void IterateUntilDone(GMainContext* context, const LaunchWait& wait, gint64 deadline) {
  GSource* timer = nullptr;
  while (!wait.done && g_get_monotonic_time() < deadline) {
    if (timer == nullptr) {
      // Wakes the blocking iteration at the deadline.
      timer = g_timeout_source_new(static_cast<guint>((deadline - g_get_monotonic_time()) / 1000 + 1));
      g_source_set_callback(timer, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
      g_source_attach(timer, context);
    }
    g_main_context_iteration(context, TRUE);
  }
  if (timer != nullptr) {
    g_source_destroy(timer);
    g_source_unref(timer);
  }
}

}  // namespace

std::string FindDefaultProgram(const std::string& file) {
  if (file.empty()) return std::string();
  std::string type = ContentTypeOf(file);
  if (type.empty()) return std::string();
  return DefaultExecutableFor(type);
}

// The one fork and exec behind every start.
int SpawnAssociatedProgram(const std::string& file, bool) {
  std::string program = FindDefaultProgram(file);
  if (program.empty()) return 0;
  // Program and file as separate arguments, so that no character of the file
  // name can be taken as quoting or as another argument.
  return SpawnProcess({program, file});
}

int StartProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                 const std::string& standardInput, bool tied) {
  if (argv.empty() || argv[0].empty()) return 0;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it unread.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return 0;
  // No handler of ours may run in the child before it has reset them all.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const char* input = standardInput.empty() ? nullptr : standardInput.c_str();
  const char* folder = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    if (PrepareChild(parent, report[1], tied) && RedirectChild(input, folder)) execve(args[0], args.data(), environ);
    const int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return 0;
  }
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got > 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return 0;
  }
  return static_cast<int>(pid);
}

bool WaitForProcess(int pid, int timeoutMs, int* exitCode) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    if (done < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string FindProgramInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string list = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string candidate = list.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

void EndProcess(int pid) {
  if (pid <= 0 || !IsUnreapedChild(pid)) return;
  SignalGroup(pid, SIGTERM);
  // A stopped process would keep SIGTERM pending and never act on it.
  SignalGroup(pid, SIGCONT);
  bool reaped = false;
  if (WaitForEnd(pid, &reaped, true, kTermGrace)) return;
  // Once the leader is reaped its number may only be used through the group,
  // which keeps it from being handed out again while members remain.
  if (reaped) {
    kill(-pid, SIGKILL);
  } else {
    SignalGroup(pid, SIGKILL);
  }
  // Bounded, so that a process stuck in the kernel cannot hang our shutdown; an
  // unreaped child is then collected by init once we exit.
  WaitForEnd(pid, &reaped, false, kKillGrace);
}

bool IsOwnDescendant(int pid) {
  if (pid <= 0) return false;
  const int self = getpid();
  char state = 0;
  int parent = 0;
  int group = 0;
  // A program may hand its work to a process of its own that then leaves it
  // (and so leaves us as its ancestor), but not its process group.
  if (ReadProcessStat(std::to_string(pid).c_str(), &state, &parent, &group) && IsUnreapedChild(group)) return true;
  // Up the line of parents; bounded, as the line may change while it is read.
  for (int step = 0; step < 64 && pid > 1; ++step) {
    if (!ReadProcessStat(std::to_string(pid).c_str(), &state, &parent, &group)) return false;
    if (parent == self) return true;
    pid = parent;
  }
  return false;
}

bool OpenWithDefaultHandler(const std::string& text) {
  if (text.empty()) return false;
  std::string uri = UriFor(text);
  if (uri.empty()) return false;
  GError* error = nullptr;
  gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return launched != FALSE;
}

bool OpenWithDefaultHandlerAndWait(const std::string& text, int timeoutMs) {
  if (text.empty()) return false;
  const std::string uri = UriFor(text);
  if (uri.empty()) return false;
  // The launch reports to a context of its own, which only this call runs:
  // nothing else of the caller's is dispatched while it waits.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  auto* wait = new LaunchWait;
  GCancellable* cancellable = g_cancellable_new();
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, cancellable, OnLaunchFinished, wait);
  IterateUntilDone(context, *wait, g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000);
  if (!wait->done) {
    // Too late: called off, and given a moment to say so.
    g_cancellable_cancel(cancellable);
    IterateUntilDone(context, *wait, g_get_monotonic_time() + 200 * 1000);
  }
  const bool launched = wait->done && wait->launched;
  if (wait->done) {
    delete wait;
  } else {
    wait->abandoned = true;
  }
  g_object_unref(cancellable);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return launched;
}

}  // namespace platform
