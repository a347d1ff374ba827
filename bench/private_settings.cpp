/*
 * Restarts the running program under a new temporary settings folder, so benchmarks never touch
 * the user's settings; SKYLOOM_BENCH_CHILD marks the restarted copy, which returns at once.
 */
#include "bench/private_settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/settings/registry_key.h"
#include "app/settings/settings_catalogue.h"

void RestartWithPrivateSettings(char** argv, const char* sceneIntervalText) {
  if (std::getenv("SKYLOOM_BENCH_CHILD") != nullptr) return;
  char folder[] = "/tmp/skyloom-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::exit(1);
  setenv("XDG_CONFIG_HOME", folder, 1);
  setenv("SKYLOOM_BENCH_CHILD", "1", 1);
  if (sceneIntervalText != nullptr) {
    // The scene interval is a setting the program only reads.
    CRegistryKey key;
    key.Open(kHkeyCurrentUser, kSettingsKeyPath);
    key.WriteString("SceneIntervalS", sceneIntervalText);
    key.Close();
  }
  // Re-runs this same binary with the same arguments; the variables set above carry over.
  execv("/proc/self/exe", argv);
  std::perror("execv");
  std::exit(1);
}
