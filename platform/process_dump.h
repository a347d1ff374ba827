#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/crash_handler.h"

// The error report of a failed process, written by the report process while
// the failed one waits. Linux: a text file a maintainer can read
// (docs/crash-dump.md), with what the system shows of the process (its modules
// with their build ids, a symbolised backtrace of every thread). Windows: a
// minidump written with MiniDumpWriteDump (the installation folder's
// dbghelp.dll when it has one, else the system's), which holds the modules,
// threads and exception of the process but none of the texts below.

namespace platform {

// What the report process knows of the failure, for the error report.
struct ProcessDump {
  std::string product, version, built;  // the program that failed
  std::string installFolder;            // the program's installation folder (AppDir), empty when none
  int processId = 0;
  // False when the failed process could not be read, for the reason given:
  // the report then holds what the system shows of it from outside.
  bool known = false;
  std::string unreadWhy;
  // What the failed process recorded of its failure (known only).
  int thread = 0;
  std::uint32_t code = 0;
  std::string codeName;
  std::vector<std::int64_t> parameters;
  std::uint64_t codeAddress = 0;
  std::string glVendor, glRenderer, glVersion;
  FaultDetails details = {};
  // One line per setting: its name, type and value.
  std::vector<std::string> settings;
};

// Writes the error report as `fileName` in `folder` (made when missing),
// readable by the user only, and answers its full path in `path`. False, with
// the reason in `why` where there is one, when it could not be written.
bool WriteProcessDump(const std::string& folder, const std::string& fileName, const ProcessDump& dump,
                      std::string* path, std::string* why);

// The user's own folder for error reports when no other is set (Linux:
// $XDG_STATE_HOME/Lumenfold/Skyloom, ~/.local/state when unset; Windows:
// Lumenfold\Skyloom in the local application data folder).
std::string UserErrorReportFolder();

}  // namespace platform
