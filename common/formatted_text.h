#pragma once
#include <string>

// A printf format filled in, as a string of whatever length it takes.
std::string FormattedText(const char* format, ...) __attribute__((format(printf, 1, 2)));
