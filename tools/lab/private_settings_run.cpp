#include "tools/lab/private_settings_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/settings/settings_catalogue.h"
#include "platform/registry_store.h"
#include "tools/lab/lab_arguments.h"
#include "tools/lab/settings_commands.h"

namespace {
const char* kPrivateVariable = "SKYLOOM_LAB_PRIVATE_SETTINGS";
}

bool InPrivateSettingsRun() { return std::getenv(kPrivateVariable) != nullptr; }

int RunWithPrivateSettings(const char* command, int argc, char** argv, const std::vector<std::string>& sets) {
  char folder[] = "/tmp/skyloom-lab-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  platform::RegistryStore store(kSettingsKeyPath);
  const std::string copy = std::string(folder) + "/Lumenfold/Skyloom";
  std::error_code ignored;
  std::filesystem::create_directories(copy, ignored);
  std::filesystem::copy_file(store.FilePath(), copy + "/settings.reg", ignored);
  // From here on every setter writes to the copy (a key is opened afresh for
  // each write); the program run below loads the copy with the changes.
  setenv("XDG_CONFIG_HOME", folder, 1);
  for (const std::string& set : sets) {
    const size_t eq = set.find('=');
    const CatalogueEntry* entry = eq == std::string::npos ? nullptr : FindCatalogueEntry(set.substr(0, eq).c_str());
    if (entry == nullptr || !SetSettingFromText(*entry, set.c_str() + eq + 1)) {
      std::fprintf(stderr, "skyloom-lab %s: \"%s\" is not a setting and a value for it\n", command, set.c_str());
      std::filesystem::remove_all(folder, ignored);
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
  std::filesystem::remove_all(folder, ignored);
  return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
