// skyloom-launcher [-config | -homepage]
#include "launcher/launcher.h"

int main(int argc, char** argv) { return RunLauncher(argc, argv); }
