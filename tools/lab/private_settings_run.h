#pragma once
#include <string>
#include <vector>

// Settings load when a program starts and every change writes through to the
// settings store, so a lab command that runs with changed settings does its
// work in a process of its own, on a copy of the user's settings with the
// changes applied. The user's own settings are never written.

// True in that process, whose arguments (those after the command's name) then
// begin with a mark of the run: this takes the mark off them.
bool InPrivateSettingsRun(int* argc, char*** argv);

// Copies the user's settings to a private registry, applies each "NAME=VALUE"
// of `sets` in order to the copy, and runs this program again with
// "skyloom-lab COMMAND", the mark and the given arguments on the copy, waiting
// for it to end; then removes the copy. Answers the run's exit code, or
// kLabUsageError after saying why when a change names no setting or no value
// for it.
int RunWithPrivateSettings(const char* command, int argc, char** argv, const std::vector<std::string>& sets);
