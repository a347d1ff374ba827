// skyloom-lab: a command-line window into the saver's settings and generators.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/program_arguments.h"
#include "tools/lab/dist_command.h"
#include "tools/lab/dump_command.h"
#include "tools/lab/noise_command.h"
#include "tools/lab/rand_command.h"
#include "tools/lab/render_command.h"
#include "tools/lab/scene_command.h"
#include "tools/lab/settings_commands.h"

namespace {

// One row per subcommand: the name matched against the first word, its entry point, and the line
// Usage prints.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command kCommands[] = {
    {"settings", RunSettingsCommand, "settings              every setting: name, type, value"},
    {"set", RunSetCommand, "set NAME VALUE        change one setting"},
    {"rand", RunRandCommand, "rand --seed S --count N  the first N draws of the generator seeded with S"},
    {"dist", RunDistCommand,
     "dist NAME --seed S --count N [LO HI]  N values of a distribution: unit, int, triangular, falling, fallingint"},
    {"noise", RunNoiseCommand,
     "noise --seed S --size N --coverage C --roughness H [--pgm]  the N x N noise map's bytes (or PGM image)"},
    {"scene", RunSceneCommand, "scene --seed S [--set NAME=VALUE]...  the first scene's decisions as JSON"},
    {"render", RunRenderCommand,
     "render --seed S [--at SECONDS] [--size WxH] [--set NAME=VALUE]... OUT.png  the scene as a PNG picture"},
    {"dump", RunDumpCommand,
     "dump [--symbols DIR] FILE.dmp  a Windows error report (minidump): exception, modules, threads' frames"},
};

// Prints every command's synopsis and returns 2, the same value as kLabUsageError.
int Usage() {
  std::fprintf(stderr, "usage: skyloom-lab COMMAND [ARGS]\n");
  for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The commands take their arguments (setting values, paths) as UTF-8.
  std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  std::vector<char*> words;
  for (std::string& argument : arguments) words.push_back(argument.data());
  // The trailing null makes words shaped like argv, with a null after the last argument.
  words.push_back(nullptr);
  // Because the null is counted, a size of 3 means the program name plus a command; anything less
  // means no command was given.
  if (words.size() < 3) return Usage();
  for (const Command& c : kCommands) {
    // A command sees only the words after its name: for "skyloom-lab set A 1" it gets argc 2,
    // argv[0] "A" and argv[2] null.
    if (std::strcmp(words[1], c.name) == 0) return c.run(static_cast<int>(words.size()) - 3, words.data() + 2);
  }
  std::fprintf(stderr, "skyloom-lab: unknown command \"%s\"\n", words[1]);
  return 2;
}
