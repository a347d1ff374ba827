// quillet: installed as <program>.relay beside a program (on Windows as
// <program>.scr beside <program>.exe), starts it with the same arguments.
#include "quillet/relay.h"

int main(int argc, char** argv) { return RunRelay(argc, argv); }
