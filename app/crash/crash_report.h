#pragma once

// The report process: started by a failing saver with its process id and the
// address of its crash facts. Reads them, explains the failure, writes the
// error report and offers to send it, restores what the saver changed of the
// display, and answers the exit code: 2, doing nothing, unless the process
// named is the one that started this one.
int RunCrashReport(const char* processText, const char* factsText);

// The program's entry point asks first: true for the report process's command
// line (kCrashReportArgument first), which it runs, answering its exit code in
// `exitCode`.
bool RunCrashReportCommand(int argc, char** argv, int* exitCode);
