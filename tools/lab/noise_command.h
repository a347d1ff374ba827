#pragma once

// skyloom-lab noise --seed S --size N --coverage C --roughness H [--pgm]: the
// procedural texture generator's N × N grey map from the generator seeded with
// S, as raw bytes on stdout, row 0 first (with --pgm, as a binary PGM image);
// the percentage of bytes that are not 0 goes to stderr as "%.6f".
int RunNoiseCommand(int argc, char** argv);
