/*
 * Maps a version record to a classification code by platform and version numbers. OsVersionCode
 * returns the fixed code 8 and reads no record.
 */
#include "app/shell/os_version.h"

int OsVersionCodeFor(const OsVersionRecord& v) {
  switch (v.platform) {
    case OsPlatform::kWin32s:
      return 1;
    case OsPlatform::kWindows9x:
      if (v.minor == 90) return 5;
      // Only the low 16 bits of the build count: a build of 0x10003E8 masks to 1000 and gives 2.
      if (v.major == 4 && v.minor == 0) return (v.build & 0xFFFF) <= 1000 ? 2 : 3;
      if (v.major > 4 || (v.major == 4 && v.minor > 0)) return 4;
      return 0;  // a 9x version below 4.0 does not exist
    case OsPlatform::kNt:
      if (v.major < 5) return 6;
      return v.minor == 1 ? 8 : 7;
    case OsPlatform::kOther:
      break;
  }
  return 0;
}

int OsVersionCode() { return 8; }
