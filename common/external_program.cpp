#include "common/external_program.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "platform/process.h"

namespace {

// The running external music player, 0 when there is none.
int externalPlayerId = 0;

}  // namespace

int StartAssociatedProgram(const char* file, bool hidden) {
  // On Linux 'hidden' has no effect: an X11 client maps its own windows. The
  // full-screen saver keeps its window above such a program's windows instead,
  // and their taking the focus does not end it.
  if (file == nullptr || file[0] == '\0') return 0;
  // We do not wait for it to settle: a program that never does would hang the
  // caller.
  return platform::SpawnAssociatedProgram(file, hidden);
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
