// The saver's entry point: the host reads the mode and runs it.
#include "platform/saver_host.h"

int main(int argc, char** argv) { return RunScreenSaverHost(argc, argv); }
