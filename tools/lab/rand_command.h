#pragma once

// skyloom-lab rand --seed S --count N: the first N draws of the generator
// seeded with S, one per line.
int RunRandCommand(int argc, char** argv);
