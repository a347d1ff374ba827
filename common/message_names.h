#pragma once

// The name of a window message number, for diagnostic traces: "WM_CREATE",
// "WM_PAINT", ... or "unknown (N)" for a number without a name. The unknown text
// lives in one static buffer that the next call overwrites, so copy it before
// asking again; not for use from more than one thread.
const char* MessageName(unsigned int number);
