#pragma once

// skyloom-lab dist NAME --seed S --count N [LO HI]: N values of one of the
// random distributions (unit, int, triangular, falling, fallingint) from the
// generator seeded with S, one per line; reals with "%.9g", whole numbers with
// "%d".
int RunDistCommand(int argc, char** argv);
