#include "tools/lab/private_settings_run.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "app/settings/settings_catalogue.h"
#include "platform/private_registry.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tools/lab/lab_arguments.h"
#include "tools/lab/settings_commands.h"

namespace {
const char* kPrivateRunMark = "--in-private-settings";
}

bool InPrivateSettingsRun(int* argc, char*** argv) {
  if (*argc < 1 || std::strcmp((*argv)[0], kPrivateRunMark) != 0) return false;
  --*argc;
  ++*argv;
  return true;
}

int RunWithPrivateSettings(const char* command, int argc, char** argv, const std::vector<std::string>& sets) {
  // From here on every setter writes to the copy (a key is opened afresh for
  // each write); the program run below loads the copy with the changes.
  platform::PrivateRegistry registry;
  if (!registry.Made() || !registry.CopyKey(kSettingsKeyPath)) {
    std::fprintf(stderr, "skyloom-lab %s: the settings could not be copied to a private place\n", command);
    return 1;
  }
  for (const std::string& set : sets) {
    const size_t eq = set.find('=');
    const CatalogueEntry* entry = eq == std::string::npos ? nullptr : FindCatalogueEntry(set.substr(0, eq).c_str());
    if (entry == nullptr || !SetSettingFromText(*entry, set.c_str() + eq + 1)) {
      std::fprintf(stderr, "skyloom-lab %s: \"%s\" is not a setting and a value for it\n", command, set.c_str());
      return kLabUsageError;
    }
  }
  std::vector<std::string> run = {platform::ProgramPath(), command, kPrivateRunMark};
  run.insert(run.end(), argv, argv + argc);
  std::fflush(nullptr);
  const int pid = platform::SpawnProcess(run);
  if (pid == 0) {
    std::fprintf(stderr, "skyloom-lab %s: %s could not be started again\n", command, run[0].c_str());
    return 1;
  }
  // The run takes as long as it needs; it ends with us should we be ended.
  int exitCode = 1;
  if (!platform::WaitForProcess(pid, INT_MAX, &exitCode)) return 1;
  // A run ended by a signal (-1) or, on Windows, by an exception's code.
  return exitCode >= 0 && exitCode <= 255 ? exitCode : 1;
}
