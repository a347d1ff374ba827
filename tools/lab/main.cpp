// skyloom-lab: a command-line window into the saver's settings and generators.
// The commands that go through the settings store are built where the build
// has one (SKYLOOM_LAB_SETTINGS_COMMANDS).
#include <cstdio>
#include <cstring>

#include "tools/lab/dist_command.h"
#include "tools/lab/noise_command.h"
#include "tools/lab/rand_command.h"
#if SKYLOOM_LAB_SETTINGS_COMMANDS
#include "tools/lab/render_command.h"
#include "tools/lab/scene_command.h"
#include "tools/lab/settings_commands.h"
#endif

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command kCommands[] = {
#if SKYLOOM_LAB_SETTINGS_COMMANDS
    {"settings", RunSettingsCommand, "settings              every setting: name, type, value"},
    {"set", RunSetCommand, "set NAME VALUE        change one setting"},
#endif
    {"rand", RunRandCommand, "rand --seed S --count N  the first N draws of the generator seeded with S"},
    {"dist", RunDistCommand,
     "dist NAME --seed S --count N [LO HI]  N values of a distribution: unit, int, triangular, falling, fallingint"},
    {"noise", RunNoiseCommand,
     "noise --seed S --size N --coverage C --roughness H [--pgm]  the N x N noise map's bytes (or PGM image)"},
#if SKYLOOM_LAB_SETTINGS_COMMANDS
    {"scene", RunSceneCommand, "scene --seed S [--set NAME=VALUE]...  the first scene's decisions as JSON"},
    {"render", RunRenderCommand,
     "render --seed S [--at SECONDS] [--size WxH] [--set NAME=VALUE]... OUT.png  the scene as a PNG picture"},
#endif
};

int Usage() {
  std::fprintf(stderr, "usage: skyloom-lab COMMAND [ARGS]\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "skyloom-lab: unknown command \"%s\"\n", argv[1]);
  return 2;
}
