#pragma once
#include <cstddef>
#include <ctime>

// The clock overlay's text for a local time: "Sat Dec 12  - 2:53:35 PM", a
// 12-hour clock, with " <year>" after the day when the time lies in another
// year than currentYear.
void FormatClockText(const std::tm& local, int currentYear, char* text, std::size_t size);
