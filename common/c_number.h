#pragma once
#include <cstddef>

// Numbers in the settings file and in other text meant for programs: a point
// is their decimal mark whatever locale the process runs in (the dialogs
// switch it to the user's, where the mark may be a comma).

// strtod in the C locale: the same syntax, the same results.
double StrtodC(const char* text, char** end);
// snprintf(format, value) in the C locale; the format converts one double.
int FormatDoubleC(char* buffer, std::size_t size, const char* format, double value);
// snprintf("%.*f", decimals, value) in the C locale.
int FormatFixedC(char* buffer, std::size_t size, int decimals, double value);
