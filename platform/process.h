#pragma once

#include <string>
#include <vector>

namespace platform {

// Full path of the executable of the desktop's default application for the
// content type of an existing file; empty when the file cannot be examined or
// no application is registered for its type. (Windows: the program the shell
// associates with the file's type.)
std::string FindDefaultProgram(const std::string& file);

// Starts the desktop's default application for an existing file, with the
// file, as SpawnProcess starts a child: it ends when this process ends. Answers
// the process id, or 0 when no application is associated with the file's type
// or it could not be started. `hidden` asks for its windows not to be shown;
// an X11 client maps its own windows, so on Linux it has no effect. On Windows
// the association's own command line for "open" is run, started with SW_HIDE
// when `hidden`; an association without one (a packaged app's) is left to the
// shell, and its process put in a job as soon as the shell names it.
int SpawnAssociatedProgram(const std::string& file, bool hidden);

// Starts argv[0] (a path, not looked up in PATH) with the given arguments,
// directly and never through a shell, as the leader of a new process group and
// with no descriptors beyond standard input, output and error. The child is
// sent SIGTERM when this process ends, however it ends (strictly: when the
// calling thread ends; call it from the main thread). Answers the process id,
// or 0 when the program could not be started.
//
// On Windows the arguments are quoted into one command line that the child's
// start-up code splits back into exactly these; the child and all it starts
// go in a job of their own that the system ends when this process ends; only
// the standard handles are inherited; and a console program gets no console
// window when we have no console.
int SpawnProcess(const std::vector<std::string>& argv);

// As SpawnProcess, started in `workingDirectory` with `standardInput` (a file)
// as its standard input; empty strings keep ours.
int SpawnProcessWith(const std::vector<std::string>& argv, const std::string& workingDirectory,
                     const std::string& standardInput);

// Starts argv[0] as SpawnProcess does, but in a session of its own and not tied
// to this process: it runs on after we end (a program handed over for good).
// Answers the process id, or 0 when the program could not be started. (Windows:
// outside the job, and not waited for.)
int StartDetachedProcess(const std::vector<std::string>& argv);

// Waits up to `timeoutMs` for a child started by SpawnProcess to end; true,
// with its exit code (-1 when a signal ended it), when it did. On Windows the
// exit code is the system's (an exception's code for a crash).
bool WaitForProcess(int pid, int timeoutMs, int* exitCode);

// The full path of a program found in the PATH, or empty. (Windows: with ".exe"
// added to a name without an extension; the current folder is not searched.)
std::string FindProgramInPath(const std::string& name);

// Ends a process started by SpawnProcess together with its process group:
// SIGTERM first, SIGKILL when it has not gone within about two seconds, and the
// child is reaped. Ignores pid <= 0 and processes already reaped. On Windows
// the top-level windows of the child's job are asked to close (WM_CLOSE)
// first, and the job is terminated when they have not gone in about two
// seconds or there were none.
void EndProcess(int pid);

// True when process pid was started by this process, directly or by a process
// it started in turn, or belongs to the process group of a child started by
// SpawnProcess. (Windows: belongs to the job of a child, or descends from us by
// the parent ids the system records.)
bool IsOwnDescendant(int pid);

// Opens a file, folder, web or mail address with the desktop's default handler.
// A plain path is opened as a file. Answers whether a handler was started.
bool OpenWithDefaultHandler(const std::string& text);

// As OpenWithDefaultHandler, for a program that ends right after asking: it
// returns once the handler has the request, or after `timeoutMs`. A handler
// that the desktop starts through D-Bus has it once it has answered: the bus
// drops a request whose sender has gone before the handler was up. Answers
// whether the handler took the request in time. On Windows the handler has it
// once the shell has finished its part and the handler's process waits for
// input (or has ended, having passed it on). Neither form shows the shell's
// error dialogs.
bool OpenWithDefaultHandlerAndWait(const std::string& text, int timeoutMs);

}  // namespace platform
