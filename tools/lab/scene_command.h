#pragma once

// skyloom-lab scene --seed S [--set NAME=VALUE]...: builds the scene objects as
// the saver does, generates the first scene and prints its decisions as JSON.
int RunSceneCommand(int argc, char** argv);
