#pragma once
#include <cstdint>

// The report process's two arguments as the failing saver writes them: its
// process id and the address of its crash facts, each in decimal or 0x hex.
// False, with both outputs 0, for anything else: an empty or signed number,
// spaces, trailing characters, a value out of range or a process id of 0.
bool ParseCrashReportArguments(const char* processText, const char* factsText, int* processId,
                               std::uint64_t* factsAddress);
