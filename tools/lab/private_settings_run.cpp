#include "tools/lab/private_settings_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/settings/settings_catalogue.h"
#include "platform/private_registry.h"
#include "tools/lab/lab_arguments.h"
#include "tools/lab/settings_commands.h"

namespace {
const char* kPrivateVariable = "SKYLOOM_LAB_PRIVATE_SETTINGS";
}

bool InPrivateSettingsRun() { return std::getenv(kPrivateVariable) != nullptr; }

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
  pid_t pid = fork();
  if (pid == 0) {
    setenv(kPrivateVariable, "1", 1);
    std::vector<char*> args = {const_cast<char*>("skyloom-lab"), const_cast<char*>(command)};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
