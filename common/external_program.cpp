#include "common/external_program.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"

namespace {

// The running external music player, 0 when there is none.
int externalPlayerId = 0;

}  // namespace

int StartAssociatedProgram(const char* file, bool hidden) {
  // An X11 client maps its own windows; no start-up flag can keep them hidden,
  // so 'hidden' is accepted and has no effect here. The full-screen saver keeps
  // its window above such a program's windows instead, and their taking the
  // focus does not end it.
  (void)hidden;
  if (file == nullptr || file[0] == '\0') return 0;

  // 1. The program associated with the file's type.
  std::string program = platform::FindDefaultProgram(file);
  if (program.empty()) return 0;

  // 2. Program and file as separate arguments, so that no character of the file
  // name can be taken as quoting or as another argument.
  std::vector<std::string> argv = { program, file };

  // 3. Start it. We do not wait for it to settle: a program that never does
  // would hang the caller.
  return platform::SpawnProcess(argv);
}

void CloseProgramWindows(int processId) {
  platform::EndProcess(processId);
}

void StartExternalPlayer(const char* file) {
  // A player still running would be forgotten, and outlive us, if its id were
  // simply overwritten: the new one replaces it.
  CloseExternalPlayer();
  externalPlayerId = StartAssociatedProgram(file, true);
}

void CloseExternalPlayer() {
  if (externalPlayerId == 0) return;
  CloseProgramWindows(externalPlayerId);
  externalPlayerId = 0;
}

bool OpenWithShell(const char* text) {
  if (text == nullptr) return false;
  return platform::OpenWithDefaultHandler(text);
}

bool FileExists(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  FILE* file = platform::OpenFile(path, "r");
  if (file != nullptr) {
    std::fclose(file);
    return true;
  }
  // A file we may not read still takes its name. Callers choose names for new
  // files with this test and must never pick one that would overwrite it.
  return errno == EACCES && platform::PathExists(path);
}
