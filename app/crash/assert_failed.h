#pragma once

// The program's assertion handler, for values that cannot occur: one beep, then
// the process ends with exit code 1. Nothing is shown and no report is made.
[[noreturn]] void AssertFailed(const char* module, int line);
