#!/usr/bin/env bash
# Runs a Windows program under Wine in a fresh copy of the test prefix
# (WINEPREFIX), with a Wine server of its own and its sound captured
# (with_captured_sound.sh): what the program installs, writes to the
# system's registry or starts stays in the copy, which is removed with every
# process of it at the end.
#
#   with_fresh_prefix.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
: "${WINEPREFIX:?the test prefix}"
copy=$(mktemp -d)
finish() {
  WINEPREFIX=$copy/prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$copy/prefix wineserver -w 2>/dev/null || true
  rm -rf "$copy"
}
trap finish EXIT
# Ended from outside (a time-out), it still takes the copy's processes along.
trap 'exit 1' TERM INT HUP PIPE
# The prefix as its files hold it (its server writes the registry out from
# time to time; what the tests change there is theirs, not the copy's).
cp -a "$WINEPREFIX" "$copy/prefix"
export WINEPREFIX=$copy/prefix
# In the background, so that a signal is acted on at once.
"$(dirname "$0")/with_captured_sound.sh" "$@" &
wait $!
