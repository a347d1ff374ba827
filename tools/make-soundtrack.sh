#!/usr/bin/env bash
# Makes the built-in soundtrack, resources/art/soundtrack.ogg: the generator
# (tools/soundtrack, built here unless SKYLOOM_SOUNDTRACK_GENERATOR names it)
# renders the piece as WAV and oggenc encodes it. Seeds, encoder settings and
# the stream's serial number are fixed, so a rerun with Debian 12's
# vorbis-tools gives the committed file byte for byte.
#
#   tools/make-soundtrack.sh           writes resources/art/soundtrack.ogg
#   tools/make-soundtrack.sh --check   only says whether a rerun gives that file
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=$ROOT/resources/art/soundtrack.ogg
. "$ROOT/scripts/common.sh"
skyloom_install_missing vorbis-tools

check=false
case ${1:-} in
  --check) check=true ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

generator=${SKYLOOM_SOUNDTRACK_GENERATOR:-}
if [ -z "$generator" ]; then
  cmake -S "$ROOT" -B "$SKYLOOM_BUILD" >/dev/null
  cmake --build "$SKYLOOM_BUILD" -j 2 --target skyloom-soundtrack >/dev/null
  generator=$SKYLOOM_BUILD/bin/skyloom-soundtrack
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$generator" "$WORK/soundtrack.wav"
# Quality 0 (about 50 kb/s for this piece) keeps the file near a megabyte; pads
# and bells lose nothing audible at it.
oggenc -Q -q 0 --serial 183 -t Drift -a Lumenfold -o "$WORK/soundtrack.ogg" "$WORK/soundtrack.wav"

if $check; then
  if cmp -s "$WORK/soundtrack.ogg" "$OUT"; then
    echo "make-soundtrack: $OUT is what the generator makes"
    exit 0
  fi
  echo "make-soundtrack: $OUT differs from what the generator makes now; run tools/make-soundtrack.sh" >&2
  exit 1
fi
cp "$WORK/soundtrack.ogg" "$OUT"
echo "make-soundtrack: wrote $OUT"
