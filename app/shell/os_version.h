#pragma once

// The operating-system classification the saver keeps from its Windows days:
// a pure function of a version record. A Linux system answers as a current
// system, code 8.

enum class OsPlatform { kWin32s, kWindows9x, kNt, kOther };

struct OsVersionRecord {
  OsPlatform platform;
  unsigned major;
  unsigned minor;
  unsigned build;
};

int OsVersionCodeFor(const OsVersionRecord& version);
// The running system's code.
int OsVersionCode();
