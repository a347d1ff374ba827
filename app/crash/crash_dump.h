#pragma once
#include <string>

struct CrashFacts;

// The error report of a failed process (platform/process_dump.h; on Linux a
// text file a maintainer can read, docs/crash-dump.md), written while the
// failed process waits. Named "<short code><version><seconds since 1970>.dmp"
// in the AppDir folder, or in the user's own folder for error reports when
// AppDir is empty or files cannot be created in it (an installation the user
// may not write to); readable by the user only. Without `facts` (the system did
// not let us read the failed process, for the reason given) it holds what could
// be seen from outside. False, after saying why on stderr, when it cannot be
// written.
bool WriteCrashDump(const CrashFacts* facts, const std::string& unreadWhy, int processId, std::string* fileName,
                    std::string* fullPath);

// The folder error reports go to (see above), without a trailing separator.
std::string CrashDumpFolder();
