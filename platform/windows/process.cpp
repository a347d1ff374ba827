#include "platform/process.h"
#include "platform/process_start.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/foreign_window.h"
#include "platform/windows/child_command_line.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// How long the windows of a process get to close when asked, and how long we
// wait for it to go after it was terminated. Both bound the time EndProcess can
// hold its caller.
const DWORD kCloseGraceMs = 2000;
const DWORD kTerminateGraceMs = 2000;
const DWORD kPollIntervalMs = 10;

// A child started by SpawnProcess and not yet waited for, with the job that
// holds it and everything it starts in turn. Closing the last handle of a job
// ends the processes in it: we keep ours open for as long as we run, so that
// they end when we do, however we end.
struct Child {
  HANDLE process;
  HANDLE job;  // null when the child could not be put in a job of its own
};

std::mutex g_mutex;
std::map<int, Child> g_children;
// Every job of ours still open, including those of children already waited for
// (what those started is still ours).
std::vector<HANDLE> g_jobs;

// Closes the jobs no process is left in, other than those of children not yet
// waited for. Under g_mutex.
void CloseEmptyJobs() {
  auto empty = [](HANDLE job) {
    for (const auto& child : g_children) {
      if (child.second.job == job) return false;
    }
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting, nullptr))
      return false;
    if (accounting.ActiveProcesses != 0) return false;
    CloseHandle(job);
    return true;
  };
  g_jobs.erase(std::remove_if(g_jobs.begin(), g_jobs.end(), empty), g_jobs.end());
}

// A job whose processes end when its last handle is closed, and from which a
// process may start another outside it (StartDetachedProcess). Null when the
// system refuses.
HANDLE NewJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// The ids of the processes in a job.
std::vector<DWORD> ProcessesInJob(HANDLE job) {
  std::vector<unsigned char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + 255 * sizeof(ULONG_PTR));
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    list->NumberOfAssignedProcesses = 0;
    list->NumberOfProcessIdsInList = 0;
    if (QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, static_cast<DWORD>(buffer.size()),
                                  nullptr) ||
        GetLastError() == ERROR_MORE_DATA) {
      if (list->NumberOfProcessIdsInList >= list->NumberOfAssignedProcesses) {
        std::vector<DWORD> ids;
        for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
          ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
        return ids;
      }
      buffer.resize(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) +
                    (list->NumberOfAssignedProcesses + 64) * sizeof(ULONG_PTR));
    } else {
      break;
    }
  }
  return std::vector<DWORD>();
}

// A copy of one of our standard handles that a child may inherit, leaving ours
// as it is; null when we have none.
HANDLE InheritableCopy(DWORD which) {
  HANDLE ours = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (ours == nullptr || ours == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

// The standard handles a child starts with: ours, or a file as its input.
// Only these are handed to it, none of the other inheritable handles we may
// hold (a pipe kept open by a child would never report its end to us).
class StandardHandles {
 public:
  bool Open(const std::string& inputFile) {
    if (inputFile.empty()) {
      handles_[0] = InheritableCopy(STD_INPUT_HANDLE);
    } else {
      SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
      HANDLE file = CreateFileW(WideFromUtf8(inputFile).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return false;
      handles_[0] = file;
    }
    handles_[1] = InheritableCopy(STD_OUTPUT_HANDLE);
    handles_[2] = InheritableCopy(STD_ERROR_HANDLE);
    return true;
  }
  ~StandardHandles() {
    for (HANDLE handle : handles_) {
      if (handle != nullptr) CloseHandle(handle);
    }
  }
  HANDLE Input() const { return handles_[0]; }
  HANDLE Output() const { return handles_[1]; }
  HANDLE Error() const { return handles_[2]; }
  std::vector<HANDLE> Present() const {
    std::vector<HANDLE> present;
    for (HANDLE handle : handles_) {
      if (handle != nullptr && std::find(present.begin(), present.end(), handle) == present.end())
        present.push_back(handle);
    }
    return present;
  }

 private:
  HANDLE handles_[3] = {nullptr, nullptr, nullptr};
};

// A process attribute list naming the only handles a child inherits.
class InheritedHandleList {
 public:
  explicit InheritedHandleList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    if (handles_.empty()) return;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list);
      return;
    }
    list_ = list;
  }
  ~InheritedHandleList() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};


// True once the child, and every process in its job, has ended.
bool ChildGone(const Child& child) {
  if (WaitForSingleObject(child.process, 0) != WAIT_OBJECT_0) return false;
  if (child.job == nullptr) return true;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
  return QueryInformationJobObject(child.job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                   nullptr) &&
         accounting.ActiveProcesses == 0;
}

bool WaitUntilGone(const Child& child, DWORD limitMs) {
  const ULONGLONG deadline = GetTickCount64() + limitMs;
  for (;;) {
    if (ChildGone(child)) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollIntervalMs);
  }
}

FILETIME CreationTime(HANDLE process) {
  FILETIME created = {}, exited, kernel, user;
  GetProcessTimes(process, &created, &exited, &kernel, &user);
  return created;
}

// When a process was started, or false when it cannot be asked (it has gone,
// or is not ours to examine).
bool CreationTimeOf(DWORD pid, ULONGLONG* when) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return false;
  const FILETIME created = CreationTime(process);
  CloseHandle(process);
  *when = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  return *when != 0;
}

// Up the line of parents, from a snapshot of the system's processes. A
// process records the id its parent had, which the system may since have given
// to a later process: a parent must have been started before its child.
bool DescendsFromUs(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  std::unordered_map<DWORD, DWORD> parents;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    parents[entry.th32ProcessID] = entry.th32ParentProcessID;
  CloseHandle(snapshot);

  const DWORD self = GetCurrentProcessId();
  ULONGLONG childStarted = 0;
  if (!CreationTimeOf(pid, &childStarted)) return false;
  // Bounded, as the line may change while it is read.
  for (int step = 0; step < 64 && pid != 0; ++step) {
    const auto found = parents.find(pid);
    if (found == parents.end()) return false;
    const DWORD parent = found->second;
    ULONGLONG parentStarted = 0;
    if (parent == 0 || !CreationTimeOf(parent, &parentStarted) || parentStarted > childStarted) return false;
    if (parent == self) return true;
    pid = parent;
    childStarted = parentStarted;
  }
  return false;
}

// Opens a file or address with the shell's "open" verb. The shell finishes its
// part before it returns: COM is ended right after, and a program about to end
// must not leave it half done. `process`, when given, receives the handler's
// process when the shell started one; `show` is how its window is shown. No
// error dialog of the shell's: a failure is answered.
bool ShellOpen(const std::wstring& target, HANDLE* process, int show = SW_SHOWNORMAL) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | (process != nullptr ? SEE_MASK_NOCLOSEPROCESS : 0);
  info.lpVerb = L"open";
  info.lpFile = target.c_str();
  info.nShow = show;
  const bool opened = ShellExecuteExW(&info) != FALSE;
  if (process != nullptr) *process = opened ? info.hProcess : nullptr;
  if (SUCCEEDED(com)) CoUninitialize();
  return opened;
}

// A hand-over followed to its end on a thread of its own. The thread owns its
// share once the caller has given up waiting.
struct HandOver {
  std::wstring target;
  ULONGLONG deadline = 0;
  HANDLE finished = nullptr;  // manual-reset event
  std::atomic<bool> taken{false};

  ~HandOver() {
    if (finished != nullptr) CloseHandle(finished);
  }
};

void RunHandOver(std::shared_ptr<HandOver> handOver) {
  HANDLE handler = nullptr;
  bool taken = ShellOpen(handOver->target, &handler);
  if (taken && handler != nullptr) {
    // The handler has the request once it waits for input, or has ended
    // (having passed the request to a copy of itself already running).
    const ULONGLONG now = GetTickCount64();
    const DWORD left = handOver->deadline > now ? static_cast<DWORD>(handOver->deadline - now) : 0;
    taken = WaitForInputIdle(handler, left) != WAIT_TIMEOUT || WaitForSingleObject(handler, 0) == WAIT_OBJECT_0;
    CloseHandle(handler);
  }
  handOver->taken = taken;
  SetEvent(handOver->finished);
}

}  // namespace

namespace {

// Remembers a child of ours, with the job that holds it (null when none).
void Remember(int pid, HANDLE process, HANDLE job) {
  std::lock_guard<std::mutex> lock(g_mutex);
  CloseEmptyJobs();
  g_children[pid] = Child{process, job};
  if (job != nullptr) g_jobs.push_back(job);
}

// The one CreateProcessW behind every start: `program` (empty: the command
// line's first word names it) with the whole command line. A tied child
// starts suspended and runs once it is in its job, so that nothing it starts
// can escape the job. `show`, when not negative, is the way its first window
// is shown (SW_HIDE, ...).
int StartCommandLine(const std::wstring& program, const std::wstring& commandLine, const std::string& workingDirectory,
                     const std::string& standardInput, bool tied, int show) {
  const std::wstring folder = WideFromUtf8(workingDirectory);
  StandardHandles standard;
  if (!standard.Open(standardInput)) return 0;
  const std::vector<HANDLE> inherited = standard.Present();
  InheritedHandleList handleList(inherited);

  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  if (!inherited.empty()) {
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = standard.Input();
    startup.StartupInfo.hStdOutput = standard.Output();
    startup.StartupInfo.hStdError = standard.Error();
  }
  if (show >= 0) {
    startup.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = static_cast<WORD>(show);
  }
  // A console program started from a program without a console would get a
  // console window of its own.
  DWORD flags = CREATE_NEW_PROCESS_GROUP;
  if (GetConsoleWindow() == nullptr) flags |= CREATE_NO_WINDOW;
  flags |= tied ? CREATE_SUSPENDED : CREATE_BREAKAWAY_FROM_JOB;

  HANDLE job = nullptr;
  if (tied) job = NewJob();

  PROCESS_INFORMATION started = {};
  auto create = [&](LPPROC_THREAD_ATTRIBUTE_LIST attributes) {
    // The system may write into the command line it is given.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    startup.lpAttributeList = attributes;
    startup.StartupInfo.cb = attributes != nullptr ? sizeof(STARTUPINFOEXW) : sizeof(STARTUPINFOW);
    const DWORD extended = attributes != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0;
    return CreateProcessW(program.empty() ? nullptr : program.c_str(), line.data(), nullptr, nullptr,
                          inherited.empty() ? FALSE : TRUE,
                          flags | extended, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo,
                          &started) != FALSE;
  };
  bool created = create(handleList.Get());
  // A system without the handle list still hands over the standard handles
  // (with whatever else of ours is inheritable).
  if (!created && handleList.Get() != nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
    created = create(nullptr);
  // A job we are in may not let a process leave it: then the detached program
  // stays in that job, which is not ours.
  if (!created && !tied && GetLastError() == ERROR_ACCESS_DENIED) {
    flags &= ~static_cast<DWORD>(CREATE_BREAKAWAY_FROM_JOB);
    created = create(handleList.Get());
  }
  if (!created) {
    if (job != nullptr) CloseHandle(job);
    return 0;
  }
  const int pid = static_cast<int>(started.dwProcessId);
  if (!tied) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return pid;
  }
  // Not in a job (a system that does not nest them inside one we are in): it
  // still ends with EndProcess, but not by itself when we end.
  if (job != nullptr && !AssignProcessToJobObject(job, started.hProcess)) {
    CloseHandle(job);
    job = nullptr;
  }
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  Remember(pid, started.hProcess, job);
  return pid;
}

// The association's command line for opening `path` with the verb "open",
// its placeholders filled in as the shell fills them; false when the file's
// type has no such command (no association, or one the shell runs in a way of
// its own).
bool AssociatedCommandLine(const std::wstring& path, std::wstring* commandLine) {
  const std::size_t dot = path.find_last_of(L'.');
  const std::size_t separator = path.find_last_of(L"\\/");
  if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) return false;
  const std::wstring extension = path.substr(dot);
  // A type nobody registered has no command: not the shell's "Open with"
  // dialog's.
  const ASSOCF flags = ASSOCF_NOTRUNCATE | ASSOCF_INIT_IGNOREUNKNOWN;
  DWORD length = 0;
  if (AssocQueryStringW(flags, ASSOCSTR_COMMAND, extension.c_str(), L"open", nullptr, &length) != S_FALSE || length == 0)
    return false;
  std::wstring command(length, L'\0');
  if (FAILED(AssocQueryStringW(flags, ASSOCSTR_COMMAND, extension.c_str(), L"open", command.data(), &length)))
    return false;
  command.resize(wcslen(command.c_str()));
  if (command.empty()) return false;
  // %1, %L and %D are the file, %* and the other numbers the further
  // arguments (there are none), %% a percent sign; a command that names no
  // place for the file gets it at its end.
  std::wstring line;
  bool placed = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] != L'%' || i + 1 == command.size()) {
      line += command[i];
      continue;
    }
    const wchar_t code = command[++i];
    if (code == L'1' || code == L'L' || code == L'l' || code == L'D' || code == L'd') {
      line += path;
      placed = true;
    } else if (code == L'%') {
      line += L'%';
    } else if (!(code == L'*' || (code >= L'0' && code <= L'9') || code == L'I' || code == L'i')) {
      line += L'%';
      line += code;
    }
  }
  if (!placed) line += L" \"" + path + L"\"";
  *commandLine = line;
  return true;
}

// Opens the file through the shell, for an association with no command line
// of its own; the process the shell names, if any, goes in a job of ours at
// once (what it started before that is not in it). 0 when the shell names no
// process (the file went to a program already running).
int ShellOpenInJob(const std::wstring& path, int show) {
  HANDLE process = nullptr;
  if (!ShellOpen(path, &process, show) || process == nullptr) return 0;
  HANDLE job = NewJob();
  if (job != nullptr && !AssignProcessToJobObject(job, process)) {
    CloseHandle(job);
    job = nullptr;
  }
  const int pid = static_cast<int>(GetProcessId(process));
  Remember(pid, process, job);
  return pid;
}

}  // namespace

int StartProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                 const std::string& standardInput, bool tied) {
  std::wstring commandLine;
  if (!ChildCommandLine(argv, &commandLine)) return 0;
  return StartCommandLine(WideFromUtf8(argv[0]), commandLine, workingDirectory, standardInput, tied, -1);
}

int SpawnAssociatedProgram(const std::string& file, bool hidden) {
  if (file.empty()) return 0;
  const std::wstring path = WideFromUtf8(file);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  const int show = hidden ? SW_HIDE : SW_SHOWNORMAL;
  std::wstring commandLine;
  if (AssociatedCommandLine(path, &commandLine)) return StartCommandLine(std::wstring(), commandLine, "", "", true, show);
  return ShellOpenInJob(path, show);
}

std::string FindDefaultProgram(const std::string& file) {
  if (file.empty()) return std::string();
  const std::wstring path = WideFromUtf8(file);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::string();
  wchar_t program[MAX_PATH] = {};
  if (reinterpret_cast<INT_PTR>(FindExecutableW(path.c_str(), nullptr, program)) <= 32 || program[0] == L'\0')
    return std::string();
  // The shell may name the program without its folder.
  wchar_t full[MAX_PATH] = {};
  if (SearchPathW(nullptr, program, L".exe", MAX_PATH, full, nullptr) != 0) return Utf8FromWide(full);
  return Utf8FromWide(program);
}

bool WaitForProcess(int pid, int timeoutMs, int* exitCode) {
  HANDLE process = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_children.find(pid);
    if (found == g_children.end() ||
        !DuplicateHandle(GetCurrentProcess(), found->second.process, GetCurrentProcess(), &process, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      return false;
  }
  const bool ended = WaitForSingleObject(process, static_cast<DWORD>(std::max(timeoutMs, 0))) == WAIT_OBJECT_0;
  DWORD code = 0;
  if (ended) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (!ended) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto found = g_children.find(pid);
  // Another thread may have waited for it or ended it meanwhile.
  if (found == g_children.end()) return false;
  // Once its handle is closed, the system may give its id to another process.
  CloseHandle(found->second.process);
  g_children.erase(found);
  *exitCode = static_cast<int>(code);
  return true;
}

std::string FindProgramInPath(const std::string& name) {
  if (name.empty()) return std::string();
  // The PATH only: the current folder must not offer a program of the same name.
  const DWORD pathLength = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (pathLength == 0) return std::string();
  std::wstring path(pathLength, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), pathLength));
  const std::wstring wideName = WideFromUtf8(name);
  std::wstring found(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = SearchPathW(path.c_str(), wideName.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                     found.data(), nullptr);
    if (length == 0) return std::string();
    if (length < found.size()) {
      found.resize(length);
      break;
    }
    found.assign(length, L'\0');
  }
  const DWORD attributes = GetFileAttributesW(found.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::string();
  return Utf8FromWide(found);
}

void EndProcess(int pid) {
  if (pid <= 0) return;
  Child child;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_children.find(pid);
    if (found == g_children.end()) return;
    child = found->second;
    g_children.erase(found);
    g_jobs.erase(std::remove(g_jobs.begin(), g_jobs.end(), child.job), g_jobs.end());
  }
  // Asked first: a program with windows gets to close them as if the user had.
  const std::vector<DWORD> processes =
      child.job != nullptr ? ProcessesInJob(child.job) : std::vector<DWORD>{static_cast<DWORD>(pid)};
  bool asked = false;
  for (DWORD process : processes) {
    for (std::uint64_t window : WindowsOfProcess(static_cast<int>(process))) {
      asked = PostMessageW(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), WM_CLOSE, 0, 0) != FALSE ||
              asked;
    }
  }
  if (!asked || !WaitUntilGone(child, kCloseGraceMs)) {
    if (child.job != nullptr) {
      TerminateJobObject(child.job, 1);
    } else {
      TerminateProcess(child.process, 1);
    }
    // Bounded, so that a process the system cannot end at once cannot hang us.
    WaitUntilGone(child, kTerminateGraceMs);
  }
  CloseHandle(child.process);
  if (child.job != nullptr) CloseHandle(child.job);
}

bool IsOwnDescendant(int pid) {
  if (pid <= 0) return false;
  {
    // A program may hand its work to a process of its own that then ends, but
    // not leave the job we put it in.
    std::lock_guard<std::mutex> lock(g_mutex);
    for (HANDLE job : g_jobs) {
      const std::vector<DWORD> members = ProcessesInJob(job);
      if (std::find(members.begin(), members.end(), static_cast<DWORD>(pid)) != members.end()) return true;
    }
  }
  return DescendsFromUs(static_cast<DWORD>(pid));
}

bool OpenWithDefaultHandler(const std::string& text) {
  if (text.empty()) return false;
  return ShellOpen(WideFromUtf8(text), nullptr);
}

bool OpenWithDefaultHandlerAndWait(const std::string& text, int timeoutMs) {
  if (text.empty()) return false;
  auto handOver = std::make_shared<HandOver>();
  handOver->target = WideFromUtf8(text);
  handOver->deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(timeoutMs, 0));
  handOver->finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (handOver->finished == nullptr) return false;
  // The shell may take its time (a handler reached through DDE); the caller
  // gets its answer in time whatever it does.
  try {
    std::thread(RunHandOver, handOver).detach();
  } catch (const std::system_error&) {
    return false;
  }
  if (WaitForSingleObject(handOver->finished, static_cast<DWORD>(std::max(timeoutMs, 0))) != WAIT_OBJECT_0)
    return false;
  return handOver->taken;
}

}  // namespace platform
