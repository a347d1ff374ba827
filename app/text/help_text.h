#pragma once

// The keyboard help, printed from the text cursor (see print_line.h).
void DrawHelpText();
