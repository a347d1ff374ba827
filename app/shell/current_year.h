#pragma once

// The four-digit year of the local time, or 0 when the local time is unknown.
int CurrentYear();
